/*
 * Shows pop-up notices through the module _notice and checks them by the window's pixels after a
 * number of frames. The variable const.kv.plg._notice.visible tells whether a notice is up.
 */
#include "support/Game.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

namespace kv {
namespace {

struct Notices : testing::Test {
    void play(const QString& script) {
        game.addModule(u"_notice"_s);
        game.play(u"[loadplugin fn=_notice]"_s + script);
    }

    bool isUp() const { return game.value(u"const.kv.plg._notice.visible"_s).toBoolean(); }

    Game game;
};

TEST_F(Notices, AFurtherOneAddsALineAndStaysLongerAndThenTheEngineSleeps) {
    play(u"[notice text=一 left=0 top=0][waitclick][notice text=二][s]"_s);
    const TestWindow& window = game.host.window();
    // Taken before any frame has run, at a corner that the notice does not reach.
    const QRgb background = window.pixel(310, 230);
    game.host.frames(200);
    EXPECT_NE(window.pixel(200, 30), background);
    EXPECT_EQ(window.pixel(200, 80), background);

    // Lets the script go on to the second notice while the first is still up. The line at y 80 is
    // the added one.
    game.click({200, 30});
    game.host.frames(200);
    EXPECT_NE(window.pixel(200, 80), background);
    game.host.frames(40);
    EXPECT_FALSE(isUp());
    EXPECT_EQ(window.pixel(200, 30), background);
    // The engine sleeps only if the notice has left nothing running.
    EXPECT_TRUE(game.host.isAsleep());
    EXPECT_EQ(game.errors(), QString());
}

TEST_F(Notices, OneThatComesBeforeThePopUpHasMovedReplacesTheText) {
    play(u"[notice text=二][s]"_s);
    game.host.frames(30);
    const QImage alone = game.host.window().picture();
    play(u"[notice text=一][notice text=二][s]"_s);
    game.host.frames(30);
    EXPECT_TRUE(isUp());
    // Equal to the last pixel, so 一 has left no trace.
    EXPECT_EQ(game.host.window().picture(), alone);
}

// The last [notice] comes after the unload and still names its missing text, so the tag outlives
// the module.
TEST_F(Notices, UnloadingOneThatIsUpIsHarmlessAndTextIsRequired) {
    play(u"[notice text=一][wait time=500][unloadplugin fn=_notice][notice text=二]"
         "[wait time=9000][notice]"_s);
    game.finish();
    EXPECT_THAT(game.errors().toStdString(), testing::HasSubstr("[notice] textは必須です"));
}

} // namespace
} // namespace kv
