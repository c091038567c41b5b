/*
 * Checks what the player sees and what ends up on disk when the store cannot be written or read,
 * and how errors at start-up and in a script are shown. Changes to sys variables that meet a full
 * disk are kept, reported once and written when there is room, while a [save] in that state is an
 * error of the script.
 */
#include "core/Files.h"
#include "engine/Components.h"
#include "support/FailingDisk.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(Store, AFailedWriteIsReportedOnceAndMadeUpFor) {
    FailingDisk disk;
    Game game;
    disk.watch(game.host);
    game.play(u"*a\n[waitclick][let name=sys:n text=&sys:n+1][jump label=*a]"_s);
    disk.failFrom(0);
    game.click();
    game.click();
    EXPECT_EQ(game.errors().count(u"書き込めません"), 1);
    disk.mend();
    game.click();

    // sys:n goes to 1 and 2 on the full disk and to 3 once it is mended, one step a click. The
    // first game is still open here, so the 3 was written while it played and not on closing.
    Game again(&game);
    again.start();
    EXPECT_EQ(again.value(u"sys:n"_s), Value(3));
}

TEST(Store, OnAFullDiskTheGameStartsWithWhatWasStoredAndWritesItOnceThereIsRoom) {
    FailingDisk disk;
    Game first;
    first.play(u"[let name=sys:n text=1][save place=1][s]"_s);
    first.stop();

    // The store was closed cleanly, so it must make its write-ahead files anew.
    Game full(&first);
    disk.watch(full.host);
    disk.failFrom(0);
    full.play(u"[trace text=&sys:n][waitclick][let name=sys:n text=2][waitclick][save place=2]"_s);
    EXPECT_EQ(full.traces(), u"1"_s);
    EXPECT_EQ(full.errors().count(u"書き込めません"), 1);
    EXPECT_FALSE(full.errors().contains(u"StartupLog"));
    full.click();
    full.click();
    EXPECT_EQ(full.errors().count(u"書き込めません"), 1);
    EXPECT_TRUE(full.errors().contains(u"*** Script"));
    disk.mend();
    // Closing writes what is pending, so sys:n is 2 at the next start. Place 2 is not made up for,
    // since its [save] already failed in the script.
    full.stop();

    Game after(&first);
    after.play(u"[s]"_s);
    EXPECT_EQ(after.value(u"sys:n"_s), Value(2));
    EXPECT_TRUE(after.components().store.mark.has(u"1"));
    EXPECT_FALSE(after.components().store.mark.has(u"2"));
    EXPECT_EQ(after.errors(), u""_s);
}

TEST(Store, OneThatCannotBeReadIsMovedAsideUntouched) {
    Game game;
    const QString path = game.host.folders().stores + u"/test.db"_s;
    const QByteArray rubbish(5000, 'x');
    replaceFile(path, rubbish);
    game.play(u"[s]"_s);
    // With nothing readable to rebuild from, the game starts as on a first boot.
    EXPECT_EQ(game.value(u"const.kv.isFirstBoot"_s), Value(true));
    EXPECT_TRUE(game.errors().contains(path + u".damaged-1"_s));
    EXPECT_EQ(readFile(path + u".damaged-1"_s), rubbish);
}

TEST(StartUp, BadInputIsNamed) {
    const std::pair<QString, QString> cases[] = {
        {uR"(<save_ns name="../../x"/>)"_s, u"保存フォルダの外"_s},
        {uR"(<first_script fn="none"/>)"_s,
         u"サーチパスに存在しないファイル【none】です\n{E} *** StartupLog\ninit(),LNX,isAIR:true,\nevtConfigLoaded(),5,9,\nrunFirst(),5,5.1,\njumpFirstScript(),0.5,1"_s},
        // Lines end as in a script: at CR LF, at a CR alone and at LF.
        {uR"(<first_script fn="sjis"/>)"_s, u"sjis.kv】の4行目の文字コードがUTF-8ではありません"_s},
        {uR"(<first_script fn="empty"/>)"_s, u"*** fn:empty line:1\nスクリプト終端です"_s},
        {uR"(<window width="0"/>)"_s, u"width"_s},
        {u"<unclosed>"_s, u"config.kvprj"_s},
    };
    for (const auto& [config, message] : cases) {
        Game game;
        game.config = config;
        game.addFile(u"sjis.kv"_s, "a\r\nb\rc\n\x82\xA0\nd");
        game.addFile(u"empty.kv"_s, {});
        game.play(u"[s]"_s);
        EXPECT_TRUE(game.errors().contains(message)) << game.errors().toStdString();
        EXPECT_TRUE(game.host.isAsleep());
        EXPECT_GT(game.host.window().presented, 0);
    }
}

TEST(Interpreter, AnErrorShowsItsPlaceAndRetitlesTheWindow) {
    Game game;
    game.play(u"\n[title text=a][nosuch][trace text=no]"_s);
    EXPECT_EQ(
        game.errors(),
        u"{E} *** Script\n\n[title text=a][nosuch]\n%1\n*** fn:main line:2\n未定義のタグ[nosuch]です"_s
            .arg(kTraceRule));
    EXPECT_EQ(game.host.window().title, u"*** fn:main line:2 未定義のタグ[nosuch]です"_s);

    // Other error lines are shortened the same way: first to last star, then the first line feed.
    const std::pair<QString, QString> titles[] = {
        {u"a<b"_s, u"a<b"_s},
        {u"a*b"_s, u"a***b"_s},
        {u"x*1\n2*y\nz"_s, u"x***y z"_s},
    };
    // In the third case everything from the first star to the last becomes ***, and the line feed
    // after y a space, giving x***y z. A lone star is both first and last, so a*b becomes a***b.
    for (const auto& [mes, title] : titles) {
        game.components().diagnostics.myTrace(mes);
        EXPECT_EQ(game.host.window().title, title);
    }
}

} // namespace
} // namespace kv
