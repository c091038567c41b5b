/*
 * Checks the pixels, the repainted region and the amount of work when a stage of sprites, bitmaps,
 * filters and transforms is drawn. Expected colours are worked out by hand or, for random scenes,
 * taken from drawing the whole stage afresh with drawObject. Echo and Counted count their own
 * runs, which shows when cached or covered content was wrongly done again.
 */
#include "runtime/display/Compositor.h"

#include "core/Error.h"
#include "core/Number.h"
#include "display/StageFixture.h"

namespace kv {
namespace {

using Compositing = StageFixture;

// Draws its input a second time, displaced.
struct Echo : Filter {
    // Room to the right and below, equal to the displacement used in apply; with less, the echo
    // would be cut off.
    QMargins margins() const override { return {0, 0, 9, 5}; }
    void apply(QImage& image, QRect) const override {
        ++runs;
        // A deep copy, because the image is painted on while its old content is being read.
        const QImage input = image.copy();
        QPainter(&image).drawImage(9, 5, input);
    }

    // Mutable, as apply is const; the count tells whether a cached result was used.
    mutable int runs = 0;
};

struct Counted : Shape {
    void paintContent(QPainter& painter) const override {
        ++paints;
        Shape::paintContent(painter);
    }

    mutable int paints = 0;
};

// Each pixel's red and green tell its column and row, so a shifted or stale area shows up.
// Translucent colours are premultiplied to suit the format; opaque ones use a format without
// alpha.
QImage gradient(QSize size, int alpha) {
    QImage image(size, alpha == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba(x % 256, y % 256, 200, alpha)));
    return image;
}

// Smoothing rounds a little differently, depending on where a run of pixels begins.
int differingBytes(const QImage& a, const QImage& b) {
    // Counts bytes, not pixels, that are more than 8 apart. Both images must have the same size
    // and format, since only the first one's size is used.
    int count = 0;
    for (qsizetype i = 0; i < a.sizeInBytes(); ++i)
        count += std::abs(a.constBits()[i] - b.constBits()[i]) > 8;
    return count;
}

TEST_F(Compositing, PartialRepaintEqualsFullAfterRandomChanges) {
    const auto any = [&](double from, double to) { return from + host.random() * (to - from); };
    const auto chance = [&] { return host.random() < 0.4; };
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::vector<DisplayObjectPtr> objects;
    // Four sprites go on the stage and four into those, each with a bitmap of its own. In objects,
    // sprites therefore have even indices and bitmaps odd ones.
    for (int i = 0; i < 8; ++i) {
        Sprite* parent = i < 4 ? stage.get() : sprites[i - 4].get();
        sprites.push_back(box({any(0, 90), any(0, 70), 30, 20}, QColor(i * 30, 99, 0), parent));
        objects.push_back(sprites.back());
        objects.push_back(std::make_shared<Bitmap>(gradient({20 + i * 9, 40}, i % 2 ? 255 : 140)));
        sprites.back()->addChild(objects.back());
    }

    for (int step = 0; step < 2000; ++step) {
        // The first 1000 steps never rotate and allow no differing byte; from then on up to 36 are
        // accepted.
        const bool turning = step >= 1000;
        const DisplayObjectPtr object = objects[int(any(0, 16))];
        Sprite& sprite = *sprites[int(any(0, 8))];
        // Most changes go back to the plain value more often than not, so effects come and go
        // instead of piling up. The last one picks an odd index, always a bitmap, so that a sprite
        // is never put inside itself or its descendants.
        const std::function<void()> changes[] = {
            [&] {
                object->setPosition({any(-20, 120), any(-20, 90)});
            },
            [&] { object->setScaleX(chance() ? any(-2, 2) : 1); },
            [&] { object->setRotation(turning && chance() ? any(0, 360) : 0); },
            [&] { object->setZ(chance() ? any(-50, 200) : 0); },
            [&] { object->setAlpha(chance() ? any(-0.2, 1.2) : 1); },
            [&] { object->setVisible(!chance() || chance()); },
            [&] { object->setBlendMode(BlendMode(chance() ? int(any(0, 9)) : 0)); },
            [&] { object->setColorTransform({.redOffset = chance() ? 80.0 : 0}); },
            [&] { object->setFilters(chance() ? Filters{std::make_shared<Echo>()} : Filters{}); },
            [&] {
                object->setScrollRect(chance() ? std::optional(QRectF(5, any(0, 9), 40, 30))
                                               : std::nullopt);
            },
            [&] {
                sprite.fillRect({any(0, 50), any(0, 50), 20, 9}, QColor(0, 0, 255, 99));
            },
            [&] { sprite.clearDrawing(); },
            [&] { object->removeFromParent(); },
            [&] { stage->addChildAt(object, int(any(0, stage->numChildren()))); },
            [&] { sprite.addChild(objects[int(any(0, 8)) * 2 + 1]); },
        };
        changes[int(any(0, std::size(changes)))]();
        // Now into the window's own picture, now into the stage's, and back.
        if (step % 7 == 0)
            window.lending = !window.lending;
        // About four times in ten nothing is drawn, so several changes gather before one repaint.
        if (chance())
            continue;

        host.frames(2);
        // The reference has no history: everything is drawn anew over black.
        QImage whole(stage->size(), QImage::Format_RGB32);
        whole.fill(Qt::black);
        drawObject(whole, *stage);
        // Where a repaint ends on a slanting edge, a few pixels of that may be shaded otherwise.
        ASSERT_LE(differingBytes(window.picture(), whole), turning ? 36 : 0) << "step " << step;
    }
}

TEST_F(Compositing, RepaintsOnlyWhatChangedAndShows) {
    const auto covered = std::make_shared<Counted>();
    covered->fillRect({0, 0, 200, 150}, Qt::red);
    stage->addChild(covered);
    // Opaque and as large as the shape below it, so that shape must never be painted.
    stage->addChild(std::make_shared<Bitmap>(gradient({200, 150}, 255)));
    const auto mover = box({10, 10, 8, 8});
    const auto hidden = box({0, 0, 50, 50});
    hidden->setVisible(false);
    host.frames(2);

    mover->setX(100);
    hidden->setX(30);
    host.frames(2);
    // The old and the new place of the 8 by 8 box, each with one pixel more on every side: 10 - 1
    // = 9 and 100 - 1 = 99. The hidden box moved too but adds nothing.
    EXPECT_EQ(window.lastChanged, QRegion(9, 9, 10, 10) + QRect(99, 9, 10, 10));
    EXPECT_EQ(covered->paints, 0);

    // Neither setting the same value nor drawing in a hidden object may ask for a frame.
    mover->setX(100);
    hidden->fillRect({0, 0, 5, 5}, Qt::blue);
    EXPECT_TRUE(host.isAsleep());
}

TEST_F(Compositing, AlphaFadesChildrenOneByOneUnlessTheyAreALayer) {
    // Faded one by one, red gives 128 over black and blue at half covers half of that, leaving 64.
    // As a layer, blue first hides red completely and the result is then faded, leaving no red and
    // 128 of blue.
    const auto group = box({0, 0, 20, 20}, Qt::red);
    box({0, 0, 20, 20}, Qt::blue, group.get());
    group->setAlpha(0.5);
    EXPECT_NEAR(qRed(shown(5, 5)), 64, 2);
    group->setBlendMode(BlendMode::Layer);
    EXPECT_EQ(qRed(shown(5, 5)), 0);
    EXPECT_NEAR(qBlue(shown(5, 5)), 128, 1);
}

TEST_F(Compositing, BlendsAndTransformsColours) {
    box({0, 0, 20, 20}, QColor(0xff, 0x80, 0x00));
    const auto top = box({0, 0, 20, 20}, QColor(0x40, 0xff, 0x40));
    // Worked per channel: difference gives ff-40=bf, ff-80=7f and 40-00=40, while multiply gives
    // 40, 80 and 0.
    const std::pair<const char16_t*, QRgb> cases[] = {
        {u"multiply", 0x408000}, {u"screen", 0xffff40},     {u"darken", 0x408000},
        {u"lighten", 0xffff40},  {u"difference", 0xbf7f40}, {u"normal", 0x40ff40}};
    for (const auto& [name, colour] : cases) {
        top->setBlendMode(blendModeByName(name).value());
        EXPECT_EQ(shown(5, 5), colour) << blendModeName(top->blendMode()).toStdString();
    }
    // The last case left the mode at normal, so this acts on 40ff40: red halves to 20, green falls
    // below zero and is held at 0, and blue gains 16 to become 50.
    top->setColorTransform({.redMultiplier = 0.5, .greenOffset = -300, .blueOffset = 16});
    EXPECT_EQ(shown(5, 5), 0x200050u);
}

TEST_F(Compositing, FiltersRunAgainOnlyWhenTheirInputChanges) {
    const auto echo = std::make_shared<Echo>();
    const auto outer = box({10, 10, 4, 4});
    const auto inner = box({0, 0, 2, 2}, Qt::red, outer.get());
    outer->setFilters({echo});
    // The red corner at 10,10 is seen again 9 to the right and 5 down.
    EXPECT_EQ(shown(19, 15), 0xff0000u);
    // Position and alpha apply to the filter's finished result, so the count must stay at one.
    outer->setPosition({50.3, 10});
    outer->setAlpha(0.5);
    EXPECT_NEAR(qRed(shown(59, 15)), 128, 1);
    EXPECT_EQ(echo->runs, 1);
    // A change in a child is a change of the filter's input: the echo must now show the white that
    // was under the red.
    inner->setVisible(false);
    EXPECT_NEAR(qGreen(shown(59, 15)), 128, 1);
}

TEST_F(Compositing, AStripShowsOneSharpFrameAtAFractionalPosition) {
    // The three pixels are blue, green and red, from left to right.
    QImage strip(3, 1, QImage::Format_RGB32);
    for (int x = 0; x < 3; ++x)
        strip.setPixel(x, 0, 0xff000000 | (0xff << (8 * x)));
    const auto bitmap = std::make_shared<Bitmap>(strip);
    bitmap->setScrollRect(QRectF(1, 0, 1, 1));
    bitmap->setPosition({0.5, 0.2});
    stage->addChild(bitmap);
    // The position 0.5, 0.2 lands on whole pixel 1, 0. Green stays pure, and neither neighbour in
    // the strip bleeds in.
    EXPECT_THAT((std::array{shown(0, 0), shown(1, 0), shown(2, 0), shown(1, 1)}),
                testing::ElementsAre(0, 0x00ff00, 0, 0));
    EXPECT_EQ(bitmap->width(), 1);
}

TEST_F(Compositing, DepthIsSeenFromTheCentreOfTheStage) {
    const auto card = box({100, 25, 80, 100});
    // The corner is at 180,25 on the stage, 80 right of and 50 above the centre at 100,75. At
    // twice the distance from the eye both halve, to 40 and 25, which gives 140,50.
    card->setZ(192.1); // as far behind the stage as the eye is in front of it
    EXPECT_NEAR(card->localToGlobal({80, 0}).x(), 140, 0.1);
    EXPECT_NEAR(card->localToGlobal({80, 0}).y(), 50, 0.1);
    card->setZ(0);
    // The card turns about its left edge, which lies on the centre line, and its right side goes
    // back. At x 125 its top has shrunk to below y 27, while the middle row is still covered.
    card->setRotationY(-60);
    EXPECT_EQ(shown(101, 27), 0xffffffu);
    EXPECT_EQ(shown(125, 27), 0u);
    EXPECT_EQ(shown(125, 75), 0xffffffu);
    // This is nearer than the eye, which is 192.1 in front of the stage, so nothing of the card
    // may show.
    card->setZ(-1000);
    EXPECT_EQ(shown(101, 75), 0u);
}

TEST_F(Compositing, SurvivesAnyNumber) {
    const auto object = box({10, 10, 20, 20});
    object->addChild(std::make_shared<Bitmap>(gradient({20, 20}, 99)));
    for (const bool filtered : {false, true}) {
        object->setFilters(filtered ? Filters{std::make_shared<Echo>()} : Filters{});
        for (const auto set :
             {&Sprite::setX, &Sprite::setScaleX, &Sprite::setRotation, &Sprite::setZ,
              &Sprite::setRotationX, &Sprite::setHeight, &Sprite::setAlpha}) {
            // Covers values beyond an int, not finite, almost zero and zero, which flattens a
            // scale. The final 1 leaves each property at an ordinary number before the next setter
            // is tried.
            for (const double value :
                 {1e300, -1e300, 3e9, 1e5, kNaN, kInfinity, 1e-300, 0.0, 1.0}) {
                (*object.*set)(value);
                window.moveTo({15, 15});
                host.frames(2);
            }
        }
    }
    EXPECT_THAT(host.logged, testing::IsEmpty());
}

TEST_F(Compositing, ChildrenMoveToAnIndexCountedWithoutThem) {
    const DisplayObjectPtr a = box({}), b = box({}), c = box({});
    // The index is counted once a has been taken out: b, c with a put at 1 gives b, a, c.
    stage->setChildIndex(*a, 1);
    EXPECT_THAT(stage->children(), testing::ElementsAre(b, a, c));
    stage->setChildIndex(*c, 0);
    // Adding a child that is already there moves it to the end.
    stage->addChild(b);
    EXPECT_THAT(stage->children(), testing::ElementsAre(c, a, b));
    // Without a, two children remain, so 2 is the highest index allowed.
    EXPECT_THROW(stage->setChildIndex(*a, 3), Error);
    // The new box is itself on the stage, so taking the stage as a child would close a cycle.
    EXPECT_THROW(box({})->addChild(stage), Error);
}

} // namespace
} // namespace kv
