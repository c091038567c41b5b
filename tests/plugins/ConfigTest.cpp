/*
 * Opens the settings screen of the module plgConfig in an 800 by 680 window and works its controls
 * with the pointer. The results are read back as game variables, layer positions, traces and
 * errors. The pointer positions are fixed numbers, so they hold for this window size and for a
 * screen placed at 0, 0.
 */
#include "engine/Components.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

namespace kv {
namespace {

struct SettingsScreen : testing::Test {
    // `before` runs ahead of [loadplugin], so the screen finds its variables and layers already
    // there; `attributes` go to [loadplugin] itself. The script then stands at [waitclick], and a
    // press that the screen lets through shows up as the trace "clicked".
    void open(const QString& before, const QString& attributes = {}) {
        game.config = uR"(<window width="800" height="680"/>)"_s;
        game.addModule(u"plgConfig"_s);
        game.play(before + uR"(
[loadplugin fn=plgConfig %1][plugin name=plgConfig left=0 top=0][config_refresh]
[waitclick][trace text=clicked][s])"_s.arg(attributes));
    }

    void drag(QPointF from, QPointF to) {
        window.press(from);
        window.moveTo(to);
        window.release(to);
        game.settle();
    }

    Game game;
    // Refers into `game`, so it must be declared after it.
    TestWindow& window = game.host.window();
};

TEST_F(SettingsScreen, ControlsWriteTheirVariablesAndKeepThePressFromTheGame) {
    open(u"&sys:kv.auto.msecPageWait = 9000\n"_s, u"sldChWaitMsec.x=100 sldChWaitMsec.width=60"_s);
    EXPECT_EQ(game.value(u"sys:kv.auto.msecPageWait"_s), 9000) << "showing writes nothing";

    // The drag ends far above the row where it began, and the slider still follows it sideways.
    drag({400, 118}, {296, 30});
    EXPECT_EQ(game.value(u"sys:TextLayer.Back.Alpha"_s), 0.15);
    window.moveTo({500, 118});
    EXPECT_EQ(game.value(u"sys:TextLayer.Back.Alpha"_s), 0.15) << "let go beside the slider";
    game.click({160, 157});
    EXPECT_EQ(game.value(u"sys:kv.tagCh.msecWait"_s), 250);
    // The pointer goes far beyond the window's edge; the value stops at 500.
    drag({300, 377}, {5000, 377});
    EXPECT_EQ(game.value(u"sys:kv.auto.msecLineWait_Kidoku"_s), 500);

    game.click({150, 187});
    EXPECT_EQ(game.value(u"sys:kv.tagCh.doWait"_s), false);
    game.click({260, 187});
    EXPECT_EQ(game.value(u"sys:kv.tagCh.doWait"_s), true);

    drag({280, 560}, {280, 660});
    EXPECT_EQ(game.value(u"sys:const.kv.sound.BGM.volume"_s), 0.5);
    drag({160, 560}, {120, 560});
    EXPECT_EQ(game.value(u"sys:flash.media.SoundMixer.soundTransform.volume"_s), 0.8);

    // An empty trace here shows that none of the presses above got through to [waitclick]. The
    // click at 10, 10 then does.
    EXPECT_EQ(game.traces(), QString());
    game.click({10, 10});
    EXPECT_EQ(game.traces(), u"clicked");
    EXPECT_EQ(game.errors(), QString());
}

// The variable 呼び元 and the four layers have to exist before the screen opens. One click on the
// opacity slider then places both background layers.
TEST_F(SettingsScreen, OpacityRelaysTheMessageBoxesOfAGameThatAsksForIt) {
    open(uR"([add_lay layer=mes class=txt][add_lay layer=speaker class=txt]
[add_lay layer=mesbg class=txt][add_lay layer=speakerbg class=txt][let name=呼び元 text=Text])"_s);
    game.click({300, 118});
    const LayerStack& layers = game.components().trans->layers();
    EXPECT_EQ(layers.getLayerDO(u"mesbg"_s, true).y(), 490);
    EXPECT_EQ(layers.getLayerDO(u"speakerbg"_s, true).y(), 420);
    EXPECT_EQ(game.errors(), QString());
}

// The message must name the attribute and quote its value.
TEST_F(SettingsScreen, APlacementThatIsNoNumberFailsTheInit) {
    open({}, u"knoVolSe.scaleY=big"_s);
    EXPECT_THAT(game.errors().toStdString(), testing::HasSubstr("knoVolSe.scaleY【big】"));
}

} // namespace
} // namespace kv
