/*
 * Checks transitions by what the window shows while they run. Wipes are compared frame by frame
 * with a slow model, which works pixel by pixel and carries its working picture from one frame to
 * the next, so it has to be fed the frames in the order in which they are drawn. Other tests look
 * at pixels of crossfades and at transitions that take no time, start from a moved page or get an
 * unfit rule.
 */
#include "layers/LayersFixture.h"
#include "runtime/display/Compositor.h"
#include "support/MovieWriter.h"

#include <random>

namespace kv {
namespace {

// The same seed gives the same picture, so callers make it again instead of keeping it.
QImage noise(QSize size, unsigned seed, bool grey = false) {
    std::mt19937 random(seed);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xFF000000 | (grey ? random() % 256 * 0x010101 : random()));
    }
    return image;
}

// A wipe as the steps that define it: a mask is made from the rule, and the new picture is laid
// through it onto a working picture, which lies over the old one.
class StepByStepWipe {
public:
    StepByStepWipe(QImage before, QImage after, QImage rule)
        : before_(before), after_(after), rule_(rule), working_(before.width() * before.height()) {}

    int largestError(const QImage& shown, double progress, bool light, double vague) {
        const int lo = std::clamp(int(progress - vague * 255), 0, 255);
        const int hi = std::clamp(int(progress + vague * 255), 0, 255);
        // Below lo the new picture is laid on fully, from hi on not at all, with a slope between.
        // For progress 100 and vague 0.2, lo is 49 and hi 151, so grey 128 gives 0xFF0000 / 102 *
        // 23 = 0x398000. When lo equals hi the slope is not reached, so nothing is divided by
        // zero.
        std::uint32_t a4PMap[256] = {};
        for (int i = 0; i < hi; ++i)
            a4PMap[i] = i < lo ? 0xFF0000 : std::uint32_t(double(0xFF0000) / (hi - lo) * (hi - i));

        int largest = 0;
        for (int at = 0; at < std::ssize(working_); ++at) {
            const QPoint p(at % before_.width(), at / before_.width());
            const QRgb rule = rule_.pixel(p);
            // The entry is added, not merely put in the place of red, because its low bits can
            // carry: 0x398000 plus 0x8080 from grey 128 gives a red of 58, not 57.
            const int mask = qRed(a4PMap[qRed(rule)] + (rule & 0xFF00FFFF));
            int& alpha = working_[at];
            // Without light, the mask is laid over the alpha left by earlier frames: 127 on 127
            // gives 191. The result depends on which frames were drawn, so this must run once for
            // each of them. With light a pixel switches in one step.
            alpha = light ? (qBlue(rule) < int(progress) ? 255 : 0)
                          : qRound(mask + alpha * (1 - mask / 255.0));
            for (const int shift : {0, 8, 16}) {
                const auto channel = [shift](QRgb color) { return int(color >> shift & 255); };
                const double wanted =
                    std::lerp(channel(before_.pixel(p)), channel(after_.pixel(p)), alpha / 255.0);
                largest = std::max(largest, std::abs(channel(shown.pixel(p)) - qRound(wanted)));
            }
        }
        return largest;
    }

private:
    QImage before_, after_, rule_;
    std::vector<int> working_; // its alpha; its colour is always the new picture's
};

struct Transitions : LayersFixture {
    Transitions() {
        run("add_lay layer=a class=grp; lay layer=a fn=red visible=true;"
            "lay layer=a page=back fn=blue visible=true");
    }
};

// Grey from the top left corner to the bottom right, so that each frame changes a diagonal band.
QImage slope(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // The largest x + 4y is (width - 1) + 4 * (height - 1), so the last pixel gets 255 and no
    // channel overflows.
    const int longest = size.width() + size.height() * 4 - 5;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xFF000000 | (x + y * 4) * 255 / longest * 0x010101);
    }
    return image;
}

TEST_F(Transitions, WipeAsTheStepsWould) {
    // An odd width, so that rows end within a vector and after the last stretch of 64.
    const QSize size(facts.stageW = 199, facts.stageH = 21);
    stage->setSize(size);
    trans.resizeCache();
    addPicture(u"before"_s, noise(size, 1));
    addPicture(u"after"_s, noise(size, 2));

    const std::tuple<bool, double, int, bool> cases[] = {
        {false, 0.04, 0, false},  {false, 0, 0, false}, {false, 1, 0, false},
        {false, 0.2, 300, false}, {true, 0, 0, false},  {false, 0.04, 0, true},
        {true, 0, 0, true},       {false, 0.2, 0, true}};
    for (const auto& [light, vague, delay, smooth] : cases) {
        // With light the noise is coloured, as the model then looks at blue alone and a mix-up of
        // channels would show.
        QImage rule = smooth ? slope(size) : noise(size, 3, !light);
        if (!smooth)
            QPainter(&rule).fillRect(0, 0, size.width(), 5, Qt::gray);
        addPicture(u"rule"_s, rule);
        run("lay layer=a fn=before; lay layer=a page=back fn=after");
        run(qPrintable(u"trans time=1000 rule=rule light=%1 vague=%2 delay=%3"_s.arg(
            Value(light).toString(), numberToText(vague), numberToText(delay))));
        const double start = host.now();

        StepByStepWipe reference(noise(size, 1), noise(size, 2), rule);
        int frames = 0, largest = 0;
        // The lowest priority lets this run after the listeners that draw the frame.
        const Subscription check = loop.listen(
            events::render,
            [&, light = light, vague = vague, delay = delay](Event&) {
                const double elapsed = host.now() - start;
                if (elapsed == 0 || elapsed < delay || elapsed >= 1000 + delay)
                    return;
                ++frames;
                // Counted from the tag, not from the end of the delay: with delay=300 the first
                // frame compared is already at 76 or more, and from 1000 to 1300 ms progress stays
                // at 255.
                const double progress = std::min(255.0, 255 * elapsed / 1000);
                largest = std::max(
                    largest, reference.largestError(window.picture(), progress, light, vague));
            },
            false, std::numeric_limits<int>::min());
        host.advance(1500);
        EXPECT_GT(frames, 25);
        EXPECT_LE(largest, 2) << "light " << light << " vague " << vague << " smooth " << smooth;
        EXPECT_EQ(window.picture().convertToFormat(QImage::Format_RGB32), noise(size, 2));
    }
}

TEST_F(Transitions, CrossfadeTheTargetsOnlyAndThenSleep) {
    run("add_lay layer=b class=grp; lay layer=b fn=green visible=true left=0;"
        "trans layer=a time=1000 delay=500");
    host.advance(400);
    EXPECT_EQ(shown(100, 100), kRed);
    host.advance(550);
    EXPECT_NEAR(qBlue(window.pixel(100, 100)), 128, 10);
    EXPECT_NEAR(qRed(window.pixel(100, 100)) + qBlue(window.pixel(100, 100)), 255, 1);
    EXPECT_EQ(shown(5, 5), kGreen);
    host.advance(600);
    EXPECT_EQ((std::array{shown(5, 5), shown(100, 100)}), (std::array{kGreen, kBlue}));
    EXPECT_TRUE(host.isAsleep());
}

TEST_F(Transitions, CrossfadeRepaintsOnlyWhereThePicturesDiffer) {
    // A blue page over one half of the stage, and a crossfade from red to blue beneath it.
    const std::pair<int, QPoint> cases[] = {{100, {150, 50}}, {-100, {50, 50}}};
    run("add_lay layer=b class=grp");
    for (const auto& [left, still] : cases) {
        run(qPrintable(
            u"lay layer=a fn=red; lay layer=a page=back fn=blue;"
            "lay layer=b fn=blue visible=true left=%1; trans layer=a time=1000"_s.arg(left)));
        for (int frame = 0; frame < 10; ++frame) {
            host.frames();
            // Drawing the whole stage afresh shows up places that the window failed to repaint.
            QImage whole(stage->size(), QImage::Format_RGB32);
            whole.fill(Qt::black);
            drawObject(whole, *stage);
            ASSERT_EQ(window.picture(), whole) << "left " << left << " frame " << frame;
            // The first frame also has to show what the tags laid, so it may repaint the covered
            // half too.
            if (frame > 0) {
                EXPECT_FALSE(window.lastChanged.contains(still)) << "left " << left;
            }
        }
        host.advance(1000);
        EXPECT_EQ((std::array{shown(5, 5), shown(195, 5)}), (std::array{kBlue, kBlue}));
    }
}

TEST_F(Transitions, StartFromWhatTheScreenShows) {
    // Leaves the fore page blue at x = 0. If the next transition started from an old picture of
    // that, (5, 5) would be blue and not black.
    run("trans time=10; finish_trans");
    layer(u"a"_s).fore().object().setX(100); // as a tween would, without marking the page
    run("trans time=100000");
    EXPECT_EQ((std::array{shown(5, 5), shown(150, 5)}), (std::array{0u, kBlue}));
}

TEST_F(Transitions, TakeNoTimeWhenSkippingOrToldANegativeOne) {
    const auto plugin = addPlugin(u"p"_s);
    // A transition that takes no time does not need its rule, so the missing picture causes no
    // failure.
    run("trans time=-5 rule=missing c_plugin=p");
    EXPECT_EQ(shown(5, 5), kBlue);
    EXPECT_FALSE(plugin->visible());
    skipKeyDown = true;
    run("lay layer=a page=back fn=red; trans time=1000 rule=missing");
    EXPECT_EQ(shown(5, 5), kRed);
}

TEST_F(Transitions, CopeWithRulesThatDoNotFit) {
    addPicture(u"small"_s, filled({10, 500}, 0));
    run("trans time=1000 rule=small");
    host.advance(500);
    // The black rule has turned its 10 columns by now. Beyond its right edge the old picture still
    // shows, and its excess height does no harm.
    EXPECT_EQ((std::array{shown(5, 5), shown(50, 5)}), (std::array{kBlue, kRed}));

    addFile(u"movie.swf"_s, MovieWriter().frame().file());
    run("lay layer=a page=back fn=red; trans time=1000 rule=movie");
    // After this message the transition goes on as a crossfade, about half blue at 500 ms.
    EXPECT_EQ(traced, QStringList{u"[trans] ruleに指定された【movie】が画像ではありません"_s});
    host.advance(500);
    EXPECT_NEAR(qBlue(window.pixel(5, 5)), 128, 10);
}

} // namespace
} // namespace kv
