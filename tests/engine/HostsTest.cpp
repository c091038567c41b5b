// One game on every kind of host, each made of nothing but the facts that the host reports.

#include "core/Files.h"
#include "engine/Components.h"
#include "engine/Descriptor.h"
#include "layers/DebugOverlay.h"
#include "runtime/loop/Keys.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// The phones below are built with this descriptor, and the log test reads "Example" back from it
// as prj:Example.
const QByteArray kHighDensity = R"(<application xmlns="http://example.invalid/application/3.1">
    <id>jp.example</id><filename>Example</filename><versionNumber>1.2</versionNumber>
    <iPhone><requestedDisplayResolution>high</requestedDisplayResolution></iPhone></application>)";

SystemFacts desktop(const QString& name, bool touch, QSize screen = {1920, 1080}) {
    return {.version = name + u" 32,0,0,0"_s, .screen = screen, .hasTouch = touch};
}

// Both phones hold a 720 by 1280 screen upright; a case varies only the system's name and the
// density. At 326 dpi the iOS stage comes out 640 wide, at 163 dpi 320.
SystemFacts phone(const QString& name, double dpi) {
    return {.version = name + u" 32,0,0,0"_s,
            .screen = {720, 1280},
            .screenDpi = dpi,
            .hasNativeWindow = false,
            .hasCursor = false,
            .hasTouch = true,
            .supportedOrientations = {u"default"_s, u"rotatedLeft"_s},
            .descriptor = kHighDensity};
}

// No version is set here, so the `version` that a failure message prints is the default one for
// both pages.
SystemFacts page(unsigned contentVersion) {
    return {.playerType = u"PlugIn"_s,
            .contentVersion = contentVersion,
            .hasNativeWindow = false,
            .page = QUrl(u"http://127.0.0.1/"_s)};
}

// Replacing all the facts at once would also wipe the asset key that the game's host already has,
// so it is kept aside and put back. The web files form a chain beside the page: the configuration
// names `main`, path.txt maps that to main.kv, and main.kv holds the same script that play() gets.
// The facts must be in place before play().
void play(Game& game, const SystemFacts& system, const QByteArray& script) {
    const QString key = game.host.system.assetKey;
    game.host.system = system;
    game.host.system.assetKey = key;
    game.host.web = {
        {u"http://127.0.0.1/config.kvprj"_s, R"(<config><save_ns name="a"/><first_script fn="main"/>
                                               <window width="320" height="240"/></config>)"},
        {u"http://127.0.0.1/path.txt"_s, R"({"main":{"kv":"main.kv"}})"},
        {u"http://127.0.0.1/main.kv"_s, script}};
    game.play(QString::fromUtf8(script));
}

// The stage's width, and a word for each thing that works.
QString abilitiesOf(const SystemFacts& system) {
    Game game;
    TestWindow& window = game.host.window();
    // The script prints the width and waits at [s]. Each handler traces one word and waits again,
    // so the next event finds the game at rest. The trace after [close] is reached only where
    // [close] lets the script run on.
    play(game, system, R"(
[trace text=&const.flash.display.Stage.stageWidth]
[title text=title][log text=a][mouse cursor=hand][update_check a=b]
[event key=rightclick label=*right global=true][event key=click label=*click global=true]
[event key=escape label=*close global=true][s]
*right
[trace text=right][s]
*click
[trace text=click][s]
*close
[close][trace text=goes-on][s])");
    QString words = game.traces();
    const auto note = [&](bool works, const QString& word) {
        if (works)
            words += u' ' + word;
    };
    // The button is pressed and not released, so a left click that answers here has fired on the
    // press. This relies on traces() forgetting what it has handed over: otherwise the width
    // printed at the start would count as an answer, and page(11) would get "right".
    const auto fires = [&](MouseButton button) {
        window.press({1, 1}, button);
        game.settle();
        return !game.traces().isEmpty();
    };
    note(window.title == u"title", u"title"_s);
    note(QFile::exists(game.host.folders().desktop + u"/log.txt"_s), u"log"_s);
    note(window.cursorShape == u"hand", u"cursor"_s);
    note(fires(MouseButton::Right), u"right"_s);
    note(fires(MouseButton::Left), u"click-on-press"_s);
    game.key(keys::escape);
    // Quitting and going on are noted apart, because a host may do both, as Android does, or
    // neither, as iOS does. A page only goes on.
    note(game.host.hasQuit, u"quits"_s);
    note(!game.traces().isEmpty(), u"goes-on"_s);
    // Errors are appended to the words, so a host that reports one can't match its row.
    return words + game.errors();
}

TEST(Hosts, EachHasItsOwnAbilities) {
    // Neighbouring rows change few facts, to show what a difference depends on. Content version 11
    // loses "right" where 15 has it, and Linux with touch and a screen of 320 by 240 loses
    // "click-on-press", which Windows with touch on a large screen keeps.
    const std::pair<SystemFacts, const char16_t*> hosts[] = {
        {desktop(u"LNX"_s, false), u"320 title log cursor right click-on-press quits"},
        {desktop(u"LNX"_s, true, {320, 240}), u"320 title log cursor right quits"},
        {desktop(u"WIN"_s, true), u"320 title log cursor right click-on-press quits"},
        {desktop(u"MAC"_s, true, {320, 480}), u"160 title log cursor right click-on-press quits"},
        {phone(u"AND"_s, 160), u"720 right quits goes-on"},
        {phone(u"IOS"_s, 326), u"640 right"},
        {phone(u"IOS"_s, 163), u"320 right"},
        {page(15), u"320 cursor right click-on-press goes-on"},
        {page(11), u"320 cursor click-on-press goes-on"},
    };
    for (const auto& [system, abilities] : hosts)
        EXPECT_EQ(abilitiesOf(system), QString::fromUtf16(abilities))
            << system.version.toStdString();
}

TEST(Hosts, ADescriptorIsReadInOnePassHoweverDeepItNests) {
    constexpr qsizetype kDepth = 100'000;
    const QByteArray deep =
        QByteArray("<a>").repeated(kDepth) + "Ex" + QByteArray("</a>").repeated(kDepth);
    // Only the first element of a name counts.
    const Descriptor read = Descriptor::parse(
        "<application xmlns='http://example.invalid/application/3.1'><filename> " + deep +
        "ample </filename><id>a</id><id>b</id><iPhone/>"
        "<iPhone><requestedDisplayResolution>high</requestedDisplayResolution></iPhone></application>");
    // The filename is the text of all the nested elements and of what surrounds them, joined and
    // trimmed: " " + "Ex" + "ample " gives "Example". The first <iPhone> is empty and still counts
    // as the first, so the "high" in the second is not seen.
    EXPECT_EQ(std::tuple(read.filename, read.id, read.namespaceVersion, read.wantsHighDensity),
              std::tuple(u"Example"_s, u"a"_s, 3.1, false));
    EXPECT_TRUE(failureOf([&] {
                    Descriptor::parse("<application>\n" + deep.first(kDepth * 3) +
                                      "</application>");
                }).contains(u"application.xml の2行目が異常です"));
}

TEST(Hosts, APhoneRefitsTheStageWhenTurnedButOnlyAtAWait) {
    for (const QString& name : {u"AND"_s, u"IOS"_s}) {
        Game game;
        game.config = uR"(<window width="360" height="480"/><init bg_color="0x0000ff"/>)"_s;
        play(game, phone(name, 326), R"([event key=orientation label=*turned][s]
*turned
[trace text="&const.Stage.orientation + ':' + const.flash.display.Stage.stageWidth"]
[wait time=1000][trace text=&const.flash.display.Stage.stageWidth][s])");
        // The 360 by 480 stage is shown at twice its size, 720 by 960. Turned, the window is 960
        // by 720, and (959, 719) is its last pixel, so the background must reach the far corner.
        game.host.window().turn(u"rotatedLeft"_s);
        game.settle();
        EXPECT_EQ(game.host.window().pixel(959, 719), 0xff0000ff);
        // This turn comes while [wait] is running. The trace after it must still say 960, and the
        // window has its upright size only once the script has stopped again.
        game.host.window().turn(u"default"_s);
        game.finish();
        EXPECT_EQ(game.traces() + game.errors(), u"rotatedLeft:960 960"_s);
        EXPECT_EQ(game.host.window().size(), QSize(720, 960));
    }
}

TEST(Hosts, AndroidIsSilentInTheBackground) {
    Game game;
    play(game, phone(u"AND"_s, 160),
         "[let name=sys:flash.media.SoundMixer.soundTransform.volume text=0.5][s]");
    // Going inactive first and active second shows that the silence does not overwrite the
    // script's own volume: 0.5 becomes 0 and then 0.5 again.
    for (const bool active : {false, true}) {
        game.host.window().listener->activationChanged(active);
        EXPECT_EQ(game.components().mixer.volume(), active ? 0.5 : 0);
    }
}

TEST(Hosts, AnInstalledGameOfVersion17OrLaterAsksForAmbientSound) {
    SystemFacts older = phone(u"IOS"_s, 326);
    older.contentVersion = 16;
    // A null mode means that nothing was asked for. The page has version 32, well past 17, and
    // still doesn't ask, so the version alone is not enough.
    const std::pair<SystemFacts, QString> hosts[] = {
        {phone(u"IOS"_s, 326), u"ambient"_s},
        {desktop(u"LNX"_s, false), u"ambient"_s},
        {older, QString()},
        {page(32), QString()},
    };
    for (const auto& [system, mode] : hosts) {
        Game game;
        play(game, system, "[s]");
        EXPECT_EQ(game.host.audioPlaybackMode, mode) << system.version.toStdString();
    }
}

TEST(Hosts, TheLogNamesTimePlaceAndGame) {
    Game game;
    game.host.system.descriptor = kHighDensity;
    game.play(u"\n[log text='あ%1'][s]"_s);
    EXPECT_EQ(readFile(game.host.folders().desktop + u"/log.txt"_s),
              "--- 2024-03-05_0907 [fn:main line:2] os:LNX prj:Example\nあ%1\n");
}

TEST(Hosts, WindowsPutsTheWindowBackAfterFullScreen) {
    Game game;
    play(game, desktop(u"WIN"_s, false),
         "[window x=-50 y=20][toggle_full_screen][waitclick][toggle_full_screen][s]");
    // Moving the window while it is full screen makes sure that the last position was put back and
    // had not merely stayed.
    game.host.window().move({7, 7});
    game.click();
    EXPECT_EQ(game.host.window().position(), QPoint(0, 20));
}

TEST(Hosts, TheWindowIsPlacedOnTheScreenUnlessCentred) {
    // A position that is off the screen becomes 0 on that axis alone: -50 and 1921 both give x =
    // 0, while y = 1080, exactly the screen's height, stays. Centring takes half the difference
    // and may go negative: (1920 - 2000) / 2 = -40.
    const struct {
        const char* tag;
        QPoint position;
    } cases[] = {
        {"[window x=-50 y=20]", {0, 20}},
        {"[window x=1921 y=1080]", {0, 1080}},
        {"[window width=800 height=600 centering=true]", {560, 240}},
        {"[window width=2000 height=1000 centering=true]", {-40, 40}},
    };
    for (const auto& [tag, position] : cases) {
        Game game;
        play(game, desktop(u"LNX"_s, false), QByteArray(tag) + "[s]");
        EXPECT_EQ(game.host.window().position(), position) << tag;
        EXPECT_EQ(game.errors(), u""_s) << tag;
    }
}

TEST(Hosts, TheMonitorIsSeenOnlyOnAScreenLargerThanTheStage) {
    constexpr QRgb kPanel = 0xFF101428;
    // One larger side is enough: 320 by 1080 is no wider than the stage of 320 by 240, but is
    // taller, and the monitor shows.
    for (const auto& [screen, seen] :
         {std::pair(QSize(1920, 1080), true), std::pair(QSize(320, 1080), true),
          std::pair(QSize(320, 240), false)}) {
        Game game;
        game.host.system = desktop(u"LNX"_s, false, screen);
        game.config = uR"(<debug monitor="true"/>)"_s;
        game.play(u"[s]"_s);
        EXPECT_EQ(game.host.window().pixel(1, 51) == kPanel, seen) << screen.width();
        // The trace lines make room for it all the same.
        EXPECT_EQ(game.components().overlay.field()->x(), 96);
    }
}

} // namespace
} // namespace kv
