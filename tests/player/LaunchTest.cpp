// The real player, unseen, in each of its three kinds.

#include "desktop/WebServer.h"
#include "player/Player.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

#include <csignal>

namespace kv {
namespace {

// The search path makes "main" mean script/main.kv beside this file.
const QByteArray kConfig = R"(<config><save_ns name="launch"/><first_script fn="main"/>
    <search><path dir="script"/></search></config>)";

TEST(Launch, BadArgumentsGetOneLineAndStatus2) {
    // In order: an unknown option, a file that is not there, an option without its value, a folder
    // that is not there, an address that is not on the web, and one argument too many.
    const QStringList cases[] = {
        {u"--nonsense"_s},          {u"missing.kvprj"_s},          {u"--app"_s},
        {u"--app"_s, u"missing"_s}, {u"--page"_s, u"file:///a"_s}, {u"a"_s, u"b"_s}};
    Player player;
    for (const QStringList& arguments : cases) {
        player.start(arguments);
        EXPECT_EQ(player.status(), 2);
        // The expression has to match the whole output, so a second line, such as a warning from a
        // library, fails the test.
        EXPECT_THAT(player.output.toStdString(), testing::MatchesRegex("kestovar: [^\n]+\n"));
    }
    player.start({u"--help"_s});
    EXPECT_TRUE(player.says("--page URL"));
    EXPECT_EQ(player.status(), 0);
}

TEST(Launch, WithoutADisplayItSaysWhichInOneLineAndStatus1) {
    // The socket a server for display 97 would listen on. With one there, two of the cases below
    // could not fail as expected.
    if (QFile::exists(u"/tmp/.X11-unix/X97"_s))
        GTEST_SKIP() << "a server answers at :97";
    // An empty display or platform stands for a variable that is not set. The texts go into a
    // regular expression, so they must keep to characters without special meaning there.
    const struct {
        QString display, platform;
        std::string said;
    } cases[] = {{{}, {}, "there is no display"},
                 {u":97"_s, {}, "the display :97 does not answer"},
                 {u":97"_s, u"xcb"_s, "the display :97 does not answer"},
                 {u":0"_s, u"nonesuch"_s, "the platform nonesuch cannot start"}};
    Player player;
    player.write(u"game/config.kvprj"_s, kConfig);
    // Left in place, these could lead the player to a Wayland session and past the missing X
    // display.
    for (const QString& name : {u"WAYLAND_DISPLAY"_s, u"XDG_SESSION_TYPE"_s})
        player.environment.remove(name);
    for (const auto& [display, platform, said] : cases) {
        for (const auto& [name, value] :
             {std::pair(u"DISPLAY"_s, display), std::pair(u"QT_QPA_PLATFORM"_s, platform)})
            value.isEmpty() ? player.environment.remove(name)
                            : player.environment.insert(name, value);
        player.start({player.path(u"game/config.kvprj"_s)});
        EXPECT_EQ(player.status(), 1) << player.output.constData();
        EXPECT_THAT(player.output.toStdString(),
                    testing::MatchesRegex("kestovar: " + said + "; [^\n]+\n"));
    }
}

TEST(Launch, AFolderIsNamedAsOneWithWhatToGiveInstead) {
    Player player;
    player.write(u"game/config.kvprj"_s, kConfig);
    // Written only so that the folder exists while holding neither a project nor a pack.
    player.write(u"empty/.keep"_s, {});
    const std::pair<QString, std::string> cases[] = {
        {u"game/"_s, "game/: a folder; play the game in it with game/config.kvprj\n"},
        {u"empty"_s, "empty: a folder; give the project (.kvprj) or pack (.kvbc) file to play\n"}};
    for (const auto& [folder, said] : cases) {
        // Makes the relative names resolve. The message must repeat the folder as it was typed,
        // with or without the final slash.
        player.process.setWorkingDirectory(player.path({}));
        player.start({folder});
        EXPECT_EQ(player.status(), 2);
        EXPECT_EQ(player.output.toStdString(), "kestovar: " + said);
    }
}

TEST(Launch, StandAloneShutsDownCleanlyOnASignal) {
    Player player;
    // The space, the Japanese letters and above all '#', which would begin a fragment if the path
    // were read as a URL, must survive on the way to the script.
    player.write(u"ゲーム #1/a.kvprj"_s, kConfig);
    player.write(u"ゲーム #1/script/main.kv"_s,
                 R"([trace text="&'初回:' + const.kv.isFirstBoot"][s])");
    // The second round depends on the first: it reads "false" only if the run ended by SIGINT
    // stored that the game had been started.
    for (const int signal : {SIGINT, SIGTERM}) {
        player.start({player.path(u"ゲーム #1/a.kvprj"_s)});
        // Waits until the script runs, so that the signal meets a working player and not one still
        // starting.
        ASSERT_TRUE(player.says(signal == SIGINT ? "初回:true" : "初回:false"));
        kill(pid_t(player.process.processId()), signal);
        EXPECT_EQ(player.status(), 0) << player.output.constData();
    }
}

TEST(Launch, AnInstalledGameOpensLinksWithoutAShell) {
    Player player;
    player.write(u"app/application.xml"_s,
                 "<application><id>jp.example</id><filename>Example</filename></application>");
    player.write(u"app/config.kvprj"_s, kConfig);
    // The first address would look like an option to the opener and must not reach it. The second
    // holds a command substitution and a semicolon, which a shell would act on.
    player.write(u"app/script/main.kv"_s, R"([navigate_to url="-x"]
[navigate_to url="http://127.0.0.1/?a=$(b);c"]
[trace text=&const.flash.desktop.NativeApplication.nativeApplication.applicationDescriptor.filename]
[close])");
    // Stands in for the desktop's opener and logs its argument count and first argument beside
    // itself. A count of 1 shows that the address arrived in one piece.
    player.write(u"bin/xdg-open"_s, "#!/bin/sh\necho \"$# $1\" >>\"$0.log\"\n");
    QFile::setPermissions(player.path(u"bin/xdg-open"_s), QFile::ReadOwner | QFile::ExeOwner);
    player.environment.insert(u"PATH"_s, player.path(u"bin"_s));

    player.start({u"--app"_s, player.path(u"app"_s)});
    EXPECT_TRUE(player.says("Example"));
    EXPECT_EQ(player.status(), 0);
    EXPECT_TRUE(QFile::exists(player.path(u"data/kestovar/games/jp.example/stores"_s)));
    const QString log = player.path(u"bin/xdg-open.log"_s);
    // The opener is a separate process and may write its line after the player has ended.
    ASSERT_TRUE(runUntil([&] { return QFile(log).size() > 0; }));
    // Compares the whole log, so a call for "-x" would show as an extra line.
    EXPECT_EQ(readFile(log), "1 http://127.0.0.1/?a=$(b);c\n");
}

TEST(Launch, AWebPageLoadsEverythingFromItsServer) {
    WebServer server;
    // The project, the map from script names to files, and the script itself are all served from
    // memory; nothing is written to disk for the player here.
    server.files = {{"/site/game/c.kvprj", kConfig},
                    {"/site/game/path.txt", R"({"main":{"kv":"script/main.kv",":cnt":1}})"},
                    {"/site/game/script/main.kv",
                     "[close][trace text=&const.flash.system.Capabilities.playerType][s]"}};
    Player player;
    player.start(
        {u"--page"_s, server.address() + u"/site/index.html?cur=game/&cfg=game/c.kvprj"_s});
    EXPECT_TRUE(player.says("PlugIn"));
    player.process.terminate();
    EXPECT_EQ(player.status(), 0);
}

} // namespace
} // namespace kv
