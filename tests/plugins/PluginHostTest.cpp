/*
 * Loads small modules built for these tests and checks how the engine places them, reports a
 * failed init and uses what they add. A game holds an empty movie for each module, while the code
 * comes from the modules folder set on the host. Pixels, traces and errors tell what happened.
 */
#include "core/Files.h"
#include "engine/Components.h"
#include "runtime/loop/Keys.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

namespace kv {
namespace {

const QString kTestModules = QString::fromUtf8(KESTOVAR_BINARY_DIR "/tests/modules");

struct PluginHostTest : testing::Test {
    PluginHostTest() {
        // Must be set before a test plays its script, because [loadplugin] looks for the code
        // there.
        game.host.places.modules = kTestModules;
        for (const QString& name : {u"probe"_s, u"outdated"_s, u"plain"_s})
            game.addFile(name + u".swf"_s, readFile(kTestModules + u"/empty.swf"_s));
    }

    Game game;
};

// The centre is yellow while the module lies over the red picture, and red again after dive=base.
// The green dot comes from a .colour file, a format that the module adds. [probe_wait] still runs
// after the unload, and the trace follows once space is pressed.
TEST_F(PluginHostTest, AModuleIsPlacedAddsFormatsAndItsTagsOutliveIt) {
    game.addFile(u"dot.colour"_s, "#00ff00");
    game.addPicture(u"red"_s, {320, 240}, Qt::red);
    game.play(uR"([add_lay layer=base class=grp][lay layer=base fn=red visible=true]
[loadplugin fn=probe][plugin name=probe][waitclick]
[plugin name=probe dive=base][add_lay layer=dot class=grp][lay layer=dot fn=dot left=0 visible=true][waitclick]
[unloadplugin fn=probe][probe_wait][trace text=&const.kv.plg.probe][s])"_s);
    EXPECT_EQ(game.host.window().pixel(160, 120), qRgb(255, 255, 0));
    EXPECT_EQ(game.value(u"const.kv.plg.probe.visible"_s), Value(true));
    game.click();
    EXPECT_EQ(game.host.window().pixel(160, 120), qRgb(255, 0, 0));
    EXPECT_EQ(game.host.window().pixel(5, 5), qRgb(0, 255, 0));
    game.click();
    game.key(keys::space);
    EXPECT_EQ(game.traces(), u"broken (text is null)"_s);
    EXPECT_EQ(game.errors(), QString());
}

TEST_F(PluginHostTest, AFailedInitIsReportedAndTheScriptGoesOn) {
    // The last entry closes its own tag in order to load, unload and load again: the second load
    // finds the macro [probe_wait] of the first still defined.
    const std::pair<QString, QString> cases[] = {
        {u"fn=probe refuse=no"_s, u"[loadplugin] initに失敗しました ErrMes:\nno"_s},
        {u"fn=probe throw=far"_s, u"[loadplugin] initに失敗しました 例外:\nfar(RangeError)"_s},
        {u"fn=outdated"_s, u"別の版向けに作られています"_s},
        {u"fn=probe][unloadplugin fn=probe][loadplugin fn=probe"_s,
         u"すでに plugin( [loadplugin fn=probe] ) にて定義済みのマクロ[probe_wait]です"_s},
    };
    for (const auto& [attributes, message] : cases) {
        game.play(u"[loadplugin %1][trace text=on][s]"_s.arg(attributes));
        EXPECT_TRUE(game.errors().contains(message)) << game.errors().toStdString();
        EXPECT_EQ(game.traces(), u"on"_s);
    }
}

// What plgHistory itself prints while failing must stand in the report, below the heading of
// [loadplugin].
TEST(PluginHost, TheReportOfAFailedInitSaysWhatTheModulePrinted) {
    Game game;
    game.addModule(u"plgHistory"_s);
    game.play(u"[loadplugin fn=plgHistory][trace text=on][s]"_s);
    EXPECT_THAT(game.errors().toStdString(),
                testing::HasSubstr("[loadplugin] initに失敗しました エラー:\n"
                                   "[loadplugin] plgHistory layerは必須です"));
    EXPECT_EQ(game.traces(), u"on"_s);
}

TEST_F(PluginHostTest, CodeNeverComesFromTheGame) {
    // The game's plain.so is really the code of probe. If it were run, the tag probe_wait would
    // exist.
    game.addFile(u"plain.so"_s, readFile(kTestModules + u"/probe.so"_s));
    game.play(u"[loadplugin fn=plain][trace text=&const.kv.plg.plain][s]"_s);
    EXPECT_EQ(game.traces(), u"true"_s);
    EXPECT_FALSE(game.components().hTag.has(u"probe_wait"_s));
}

} // namespace
} // namespace kv
