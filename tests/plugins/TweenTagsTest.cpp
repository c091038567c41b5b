/*
 * Plays scripts with the tween tags of plgDoduziz on one picture and reads the layer's position,
 * scale, rotation and alpha as the host's clock is moved on. Time passes only as a test asks for
 * it, so halfway values can be foretold. Later tests chain tweens into sequences, unload what the
 * tweens work on, and check the messages for wrong attributes.
 */
#include "engine/Components.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// The layer "a" shows a picture of 40 x 20 at (50, 0). "@" in a script stands for "layer=a".
struct TweenTags : testing::Test {
    TweenTags() {
        game.addModule(u"plgDoduziz"_s);
        game.addPicture(u"patch"_s, {40, 20}, Qt::white);
    }

    // Returns with the script's first step just run, so that times count from there.
    void play(QString script) {
        // The easing that @ brings along is linear, so half the time is half the way. [waitclick]
        // holds the script until the layer is ready.
        game.play(u"[loadplugin fn=plgDoduziz][add_lay layer=a class=grp]"
                  "[lay layer=a fn=patch left=50 visible=true][waitclick]%1[s]"_s.arg(
                      script.replace(u'@', u"layer=a ease=Linear.easeNone"_s)));
        game.host.window().click();
    }

    DisplayObject& page(bool fore = true) {
        return game.components().trans->layers().getLayerDO(u"a"_s, fore);
    }

    // The page's x after this much more time, to the nearest 10.
    int xAfter(double msecs) {
        // Moves the clock as well, so the order of calls matters and the times add up.
        game.host.advance(msecs);
        return 10 * qRound(page().x() / 10);
    }

    Game game;
};

TEST_F(TweenTags, EndWhereTheirValuesSay) {
    // The page starts at x 50. A leading = counts from there: '=100' ends at 150, and '=10,20'
    // somewhere from 60 to 70. An empty value is 0. Width 80 on a picture 40 wide is a scale of 2.
    const std::tuple<QString, double (DisplayObject::*)() const, double, double> cases[] = {
        {u"x=0x10"_s, &DisplayObject::x, 16, 16},
        {u"x='=100'"_s, &DisplayObject::x, 150, 150},
        {u"x='=10,20'"_s, &DisplayObject::x, 60.001, 69.999},
        {u"x='' time=0"_s, &DisplayObject::x, 0, 0},
        {u"width=80 ease=Elastic.easeOut"_s, &DisplayObject::scaleX, 2, 2},
        {u"rotationY=30 ease=unknown"_s, &DisplayObject::rotationY, 30, 30},
    };
    for (const auto& [attributes, get, least, most] : cases) {
        // The second [wait_tsy] finds nothing to wait for and must let the script pass.
        play(u"[tsy @ time=100 %1][wait_tsy @][wait_tsy @][trace text=done]"_s.arg(attributes));
        game.finish();
        EXPECT_EQ(game.traces(), u"done"_s) << qPrintable(game.errors());
        // Clamping leaves a value within the range as it is, so equality means that it lies in the
        // range.
        EXPECT_EQ(std::clamp((page().*get)(), least, most), (page().*get)())
            << qPrintable(attributes);
        EXPECT_TRUE(game.host.isAsleep());
    }
}

TEST_F(TweenTags, TurnTheShortWay) {
    for (const auto& [end, halfway] :
         {std::pair(u"270"_s, -45), {u"'=360'"_s, 0}, {u"-630"_s, 45}, {u"180"_s, -90}}) {
        play(u"[tsy @ time=10000 rotation=%1]"_s.arg(end));
        game.host.advance(5000);
        EXPECT_NEAR(page().rotation(), halfway, 1) << qPrintable(end);
    }
}

TEST_F(TweenTags, TakeOverOnlyWhatOverlaps) {
    // The second tween takes x from the first, which keeps y. After 1000 ms x is halfway from 50
    // to 150; [wait_tsy] still waits at 1900 for the tween that ends at 2000.
    play(u"[tsy @ x=1000 y=100 time=1000][tsy @ x=150 time=2000][wait time=1500][wait_tsy @]"
         "[trace text=done]"_s);
    EXPECT_EQ(xAfter(1000), 100);
    game.host.advance(900);
    EXPECT_EQ(page().y(), 100);
    EXPECT_EQ(game.traces(), QString());
    EXPECT_EQ(xAfter(200), 150);
    EXPECT_EQ(game.traces(), u"done"_s);

    // A delayed tween takes over when it starts: x gets to 150 first, and 1000 of the next 3000 ms
    // bring it back to 100.
    play(u"[tsy @ x=150 time=1000][tsy @ x=0 time=3000 delay=1000]"_s);
    EXPECT_EQ(xAfter(500), 100);
    EXPECT_EQ(xAfter(1500), 100);
}

TEST_F(TweenTags, StopOrArriveWhenCutShort) {
    play(
        u"[tsy @ y=100 time=1000][tsy @ x='=100' alpha=0.5 time=1000]"
        "[wait_tsy @ arrive=true backlay=true][tsy @ x=50 time=1000][wait time=500][stop_tsy @]"_s);
    game.host.advance(500);
    // The click cuts the wait short. The later tween jumps to its end, on the back page too, while
    // y stays where it was caught, halfway to 100.
    game.host.window().click();
    EXPECT_EQ(std::pair(page(false).x(), page(false).alpha()), std::pair(150.0, 0.5));
    // The new tween runs from 150 towards 50 and is stopped after half its time.
    EXPECT_NEAR(xAfter(5000), 100, 10);
    EXPECT_NEAR(page().y(), 50, 4);
}

TEST_F(TweenTags, ZoomAboutTheMiddleOfTheStage) {
    play(u"[zoom_tsy @ visible=false time=1000][wait_tsy @][waitclick]"
         "[zoom_tsy @ visible=true time=1000 delay=1000]"_s);
    // The centre of the 40 by 20 picture, in stage coordinates.
    const auto middle = [&] { return page().localToGlobal({20, 10}); };
    game.host.advance(500);
    EXPECT_NEAR(page().scaleX(), 0.75, 0.02);
    EXPECT_EQ(middle(), QPointF(160, 120));
    game.finish();
    EXPECT_FALSE(page().visible());

    game.click();
    // The delay has not passed yet, but the layer already shows its starting state.
    EXPECT_EQ(std::tuple(page().visible(), page().alpha(), middle()),
              std::tuple(true, 0.5, QPointF(160, 120)));
    game.finish();
    EXPECT_EQ(std::tuple(page().scaleY(), page().alpha(), middle()),
              std::tuple(1.0, 1.0, QPointF(160, 120)));
}

// Lasts 3000 ms: x goes from 50 to 150 in the first 1000, rests for 500 + 500, then goes on to
// 250.
const QString kSequence = u"[tsy_seq_new seq=s][tsy_seq_push seq=s @ x=150 time=1000 delay_end=500]"
                          "[tsy_seq_push seq=s @ x=250 time=1000 delay_start=500]"_s;

TEST_F(TweenTags, RunSequencesPausedAndBackwards) {
    play(kSequence + u"[tsy_seq_start seq=s][waitclick][tsy_seq_pause seq=s]"
                     "[get_tsy_seq_paused seq=s name=p][waitclick][tsy_seq_resume seq=s][waitclick]"
                     "[tsy_seq_yoyo seq=s]"_s);
    EXPECT_EQ(xAfter(500), 100);
    game.host.window().click();
    EXPECT_EQ(xAfter(9000), 100);
    EXPECT_EQ(game.value(u"p"_s), Value(true));
    game.host.window().click();
    // A braced list is evaluated from left to right, so the clock moves in the order written.
    // Counted from the start, these are 1900, 2500 and 3400 ms.
    EXPECT_EQ((std::array{xAfter(1400), xAfter(600), xAfter(900)}), (std::array{150, 200, 250}));
    game.host.window().click();
    // Backwards from 3000: the positions at 2500, 1500, 500 and 0 ms.
    EXPECT_EQ((std::array{xAfter(500), xAfter(1000), xAfter(1000), xAfter(1000)}),
              (std::array{200, 150, 100, 50}));
}

TEST_F(TweenTags, RepeatSequences) {
    // At 12600 ms an endless replay of 3000 ms is in its fifth run. Three repeats end at 3, and a
    // loop reports 1.
    for (const auto& [attributes, count] : {std::pair(u"type=replay repeats=3"_s, 3),
                                            {u"type=loop repeats=3"_s, 1},
                                            {u"type=replay repeats=-1"_s, 5}}) {
        play(kSequence +
             u"[set_tsy_seq_snaptoclosest seq=s text=true][tsy_seq_replay seq=s %1]"
             "[wait time=12600][get_tsy_seq_repeatcount seq=s name=n]"_s.arg(attributes));
        game.host.advance(13000);
        EXPECT_EQ(game.value(u"n"_s), Value(count));
        // With snapping on, x is a whole number.
        EXPECT_EQ(page().x(), std::round(page().x()));
    }
}

TEST_F(TweenTags, OutliveTheirTargetsAndTheirModule) {
    // Here the picture is loaded as a plugin too. It is unloaded while a zoom and a sequence still
    // work on it, and the last two tags run after their own module has gone.
    play(
        u"[loadplugin fn=patch][zoom_tsy plugin=patch visible=false time=500]"
        "[tsy_seq_new seq=s][tsy_seq_push seq=s plugin=patch x=9 time=500][tsy_seq_start seq=s]"
        "[unloadplugin fn=patch][unloadplugin fn=plgDoduziz][tsy @ x=0 time=100][tsy_seq_yoyo seq=s]"_s);
    EXPECT_EQ(xAfter(2000), 0);
    EXPECT_EQ(game.errors(), QString());
}

TEST_F(TweenTags, NameWhatIsWrong) {
    // Infinity passes as a number, unlike a, and fails later with the tag's general message. The
    // replay needs a sequence that exists, so that the missing type is what gets reported.
    const std::pair<QString, QString> cases[] = {
        {u"[tsy time=1]"_s, u"plgDoduziz [tsy] 操作対象のlayerかpluginを指定して下さい"_s},
        {u"[tsy @ x=1]"_s, u"[tsy] timeは必須です"_s},
        {u"[tsy @ x='=a' time=1]"_s, u"属性 x【a】が数値ではありません"_s},
        {u"[tsy @ x=Infinity time=1]"_s, u"[tsy] エラーが発生しました。"_s},
        {u"[zoom_tsy @ time=1]"_s, u"plgDoduziz [zoom_tsy] 引数visibleは必須です"_s},
        {u"[tsy_seq_stop seq=z]"_s, u"[tsy_seq_stop] 存在しないシーケンスseq[z]です"_s},
        {kSequence + u"[tsy_seq_replay seq=s]"_s, u"[tsy_seq_replay] typeは必須です"_s},
    };
    for (const auto& [script, message] : cases) {
        play(script);
        EXPECT_TRUE(game.errors().contains(message)) << qPrintable(game.errors());
    }
}

} // namespace
} // namespace kv
