#include "core/Amf3.h"
#include "core/Files.h"
#include "core/Zip.h"
#include "engine/Components.h"
#include "support/Game.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kv {
namespace {

using Entries = std::vector<std::pair<QString, QByteArray>>;

// The store's data as play data holds it, with one sys variable of someone else's.
Table storeWith(const Table& sys) {
    return {{u"save", Table()}, {u"sys", sys}, {u"mark", Table()}, {u"kidoku", Table()}};
}

void writePlayData(const QString& path, const Table& store, const Entries& files) {
    ZipWriter zip;
    zip.add(u"so.dat"_s, toAmf3(std::make_shared<Table>(store)));
    for (const auto& [name, bytes] : files)
        zip.add(name, bytes);
    replaceFile(path, zip.finish());
}

void link(const QString& target, const QString& name) {
    QDir().mkpath(QFileInfo(name).path());
    ASSERT_TRUE(QFile::link(target, name)) << name.toStdString();
}

// A player's home: the data of the game in its hidden folders, the game itself and a shipped tree
// of the player on the desktop, another game's tree beside them, and links there that lead out of
// it, one of them where the new bytes of "mine.txt" wait before they take its place. Files of the
// player's that no import may touch are in `elsewhere`.
struct Home {
    explicit Home(Game& game, const QString& desktopName) : root(game.host.places.home) {
        const QString desktop = QDir::cleanPath(root + u'/' + desktopName);
        const QString data = root + u"/.local/share/kestovar/games/a.game"_s;
        game.host.places = {desktop + u"/game"_s,
                            data + u"/storage"_s,
                            data + u"/stores"_s,
                            desktop,
                            game.host.places.modules,
                            root,
                            {desktop + u"/MyGame/bin"_s, desktop + u"/MyGame/lib"_s}};
        for (const QString& folder :
             {game.host.places.application, game.host.places.storage, game.host.places.stores,
              desktop + u"/MyGame/bin"_s, desktop + u"/OtherGame/lib/kestovar"_s, elsewhere()})
            QDir().mkpath(folder);
        replaceFile(root + u"/.profile"_s, "mine");
        replaceFile(elsewhere() + u"/victim"_s, "mine");
        link(elsewhere(), desktop + u"/link"_s);
        link(elsewhere() + u"/victim"_s, desktop + u"/linked.txt"_s);
        link(elsewhere() + u"/victim"_s, desktop + u"/.mine.txt.new"_s);
    }
    QString elsewhere() const { return root + u"/elsewhere"_s; }

    QString root;
};

TEST(Import, APlayDataFileWritesOnlyThePlayersOwnFiles) {
    // As xdg-user-dirs leaves it where there is no folder of that name, and as it usually is.
    for (const QString& desktopName : {QString(), u"Desktop"_s}) {
        SCOPED_TRACE(desktopName.toStdString());
        Game game;
        const Home home(game, desktopName);
        const Folders& folders = game.host.folders();
        game.play(u"[s]"_s);
        const QStringList stores = QDir(folders.stores).entryList(QDir::Files);
        ASSERT_FALSE(stores.isEmpty());
        const QString store = folders.stores + u'/' + stores.first();

        const Entries refused = {
            {u".profile"_s, "evil"},
            {u"../.profile"_s, "evil"},
            {home.root + u"/.profile"_s, "evil"},
            {u"file://"_s + home.root + u"/.config/autostart/evil.desktop"_s, "evil"},
            {u".config/autostart/evil.desktop"_s, "evil"},
            {store, "evil"},
            {u"game/data/main.kv"_s, "evil"},
            {u"MyGame/bin/imageformats/libevil.so"_s, "evil"},
            {u"OtherGame/bin/imageformats/libevil.so"_s, "evil"},
            {u"link/pwned.txt"_s, "evil"},
            {u"linked.txt"_s, "evil"},
            {u"notes/.hidden/x"_s, "evil"},
            {u".\n{I} (fn:main line:3) forged"_s, "evil"},
        };
        // Only where the desktop is a folder of its own.
        const Entries desktopFiles = {{u"notes/today.txt"_s, "ours"}, {u"mine.txt"_s, "ours"}};
        Entries entries = refused;
        entries.insert(entries.end(), desktopFiles.begin(), desktopFiles.end());
        entries.emplace_back(u"app-storage:/saves/note"_s, "ours");
        game.host.dialogAnswer = folders.desktop + u"/in.kvd"_s;
        writePlayData(*game.host.dialogAnswer, storeWith({{u"mine", u"theirs"}}), entries);
        game.host.logged.clear();
        game.play(u"[import][trace text=&sys:mine][s]"_s);

        EXPECT_EQ(game.traces(), u"theirs"_s);
        EXPECT_EQ(readFile(folders.storage + u"/saves/note"_s), "ours");
        for (const auto& [name, bytes] : desktopFiles) {
            const QString file = folders.desktop + u'/' + name;
            EXPECT_EQ(QFileInfo::exists(file), !desktopName.isEmpty()) << name.toStdString();
        }
        for (const auto& [name, bytes] : refused) {
            const QString printed = QString(name).replace(u'\n', u"\\x0A"_s);
            EXPECT_EQ(game.host.logged.filter(u"【%1】"_s.arg(printed)).size(), 1)
                << name.toStdString();
        }
        // A name is no line of its own.
        EXPECT_EQ(game.host.logged.filter(QRegularExpression(u"^\\{I\\} \\(fn:main line:3"_s)),
                  QStringList());
        EXPECT_EQ(readFile(home.root + u"/.profile"_s), "mine");
        EXPECT_EQ(readFile(home.elsewhere() + u"/victim"_s), "mine");
        EXPECT_TRUE(QFileInfo(folders.desktop + u"/linked.txt"_s).isSymLink());
        EXPECT_NE(readFile(store), "evil");
        for (const QString& name :
             {u"/.config/autostart/evil.desktop"_s, u"/elsewhere/pwned.txt"_s})
            EXPECT_FALSE(QFileInfo::exists(home.root + name)) << name.toStdString();
        for (const QString& name :
             {u"/game/data/main.kv"_s, u"/MyGame/bin/imageformats/libevil.so"_s,
              u"/OtherGame/bin/imageformats/libevil.so"_s, u"/notes/.hidden/x"_s})
            EXPECT_FALSE(QFileInfo::exists(folders.desktop + name)) << name.toStdString();

        game.stop();
        Game next(&game);
        next.host.places = game.host.places;
        next.play(u"[trace text=&sys:mine][s]"_s);
        EXPECT_EQ(next.traces(), u"theirs"_s);
    }
}

// Imported play data that names a folder of bookmark files, and marks a place as kept there, cannot
// have the game delete or read a file outside the places that play data may write.
TEST(Import, TheBookmarkFolderOfImportedPlayDataStaysWithinThePlayersOwnFiles) {
    const std::pair<QString, QString> cases[] = {
        {u"[save place=2]"_s, QString()},
        {u"[erasebookmark place=2]"_s, QString()},
        {u"[load place=2]"_s, u"しおりのファイル"_s},
    };
    for (const auto& [tag, says] : cases) {
        SCOPED_TRACE(tag.toStdString());
        Game game;
        const Home home(game, u"Desktop"_s);
        const QString victim = home.elsewhere() + u"/2.sd"_s;
        replaceFile(victim, "mine");
        game.host.dialogAnswer = game.host.folders().desktop + u"/in.kvd"_s;
        writePlayData(*game.host.dialogAnswer,
                      storeWith({{u"const.kv.bookmark.path", home.elsewhere() + u'/'},
                                 {u"const.kv.bookmark.2", true},
                                 {u"const.kv.bookmark.2.isfile", true}}),
                      {});
        game.play(u"[import][record_place]%1[trace text=done][s]"_s.arg(tag));
        EXPECT_TRUE(QFileInfo::exists(victim));
        EXPECT_EQ(readFile(victim), "mine");
        if (says.isEmpty())
            EXPECT_EQ(game.traces(), u"done"_s) << game.errors().toStdString();
        else
            EXPECT_TRUE(game.halt().contains(says)) << game.errors().toStdString();
    }

    // Once the game has written a bookmark file of its own, the folder is the game's again.
    Game game;
    const Home home(game, u"Desktop"_s);
    game.host.dialogAnswer = game.host.folders().desktop + u"/in.kvd"_s;
    writePlayData(*game.host.dialogAnswer, storeWith({}), {});
    const QString outside = home.elsewhere() + u"/saves"_s;
    game.play(u"[import][record_place][save place=1 path=%1][s]"_s.arg(outside));
    EXPECT_TRUE(QFileInfo::exists(outside + u"/1.sd"_s));
    EXPECT_TRUE(game.components().shelf.read(u"1"_s));
    EXPECT_EQ(game.errors(), QString());
}

} // namespace
} // namespace kv
