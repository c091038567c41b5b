#include "core/Files.h"
#include "core/ZipDirectory.h"
#include "support/Game.h"
#include "support/Packing.h"
#include "support/Printers.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kv {
namespace {

const QString kUrl = u"http://127.0.0.1/dlc.zip"_s;
// What [unzip] leaves free on the disk, whatever a download needs.
constexpr qint64 kReserve = qint64(32) << 20;

// Every file and folder below `folder`, hidden ones too, with its size (-1 for a folder), each
// path after `prefix`.
QString contents(const QString& folder, const QString& prefix = {}) {
    QStringList found;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo file = it.nextFileInfo();
        found += prefix + QDir(folder).relativeFilePath(file.filePath()) + u'=' +
                 QString::number(file.isDir() ? -1 : file.size());
    }
    found.sort();
    return found.join(u' ');
}

// The files that downloads left outside their folder.
QString strays(const Game& game) {
    QStringList found;
    const QDir storage(game.host.folders().storage);
    for (QDirIterator it(storage.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = storage.relativeFilePath(it.next());
        if (!path.startsWith(u"unzip/"))
            found += path;
    }
    return found.join(u' ');
}

QString stateOf(const Game& game, const QString& name = u"dlc"_s) {
    return game.value(u"const.kv.unzip.%1.state"_s.arg(name)).toString();
}

QString messageOf(const Game& game, const QString& name = u"dlc"_s) {
    return game.value(u"const.kv.unzip.%1.mes"_s.arg(name)).toString();
}

TEST(Unzip, TheOldFolderGoesOnlyForAGoodArchive) {
    Game game;
    const QString folder = game.host.folders().storage + u"/unzip/"_s;
    replaceFile(folder + u"dlc/old"_s, "x");
    const QString url = u"http://127.0.0.1/dlc.zip"_s;
    const auto stateAfter = [&](const QString& address) {
        game.play(u"[unzip url=%1][s]"_s.arg(address));
        return game.value(u"const.kv.unzip.dlc.state"_s).toString();
    };

    EXPECT_EQ(stateAfter(url), u"err"_s);
    EXPECT_EQ(game.value(u"const.kv.unzip.dlc.mes"_s),
              Value(u"ダウンロードに失敗しました[404 Not Found]"));
    game.host.web[url] = "no archive";
    EXPECT_EQ(stateAfter(url), u"err"_s);
    for (const QString& nameless : {u"http://127.0.0.1/"_s, u"http://127.0.0.1/%2E%2E.zip"_s}) {
        game.host.logged.clear();
        stateAfter(nameless);
        EXPECT_TRUE(game.errors().contains(u"ファイル名がありません"));
    }
    EXPECT_TRUE(QFile::exists(folder + u"dlc/old"_s));

    game.host.web[url] = zipOf({{u"dlc/new"_s, "y"}, {u"../out"_s, "z"}, {u"dlc/empty/"_s, {}}});
    game.host.failsWrite = [](const QString& path) { return path.endsWith(u"new"); };
    EXPECT_EQ(stateAfter(url), u"err"_s);
    game.host.failsWrite = {};
    EXPECT_EQ(stateAfter(url), u"complete"_s);
    EXPECT_EQ(QDir(folder + u"dlc"_s).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(u' '),
              u"empty new"_s);
    EXPECT_FALSE(QFile::exists(folder + u"../out"_s));
}

// Whatever is refused, and whenever, the folder is left as it was: the earlier downloads whole, and
// nothing of this one. A refusal by the directory, or an entry larger than it says, writes nothing.
TEST(Unzip, AnArchiveThatLiesOrDoesNotFitLeavesNothingBehind) {
    Game game;
    const QString folder = game.host.folders().storage + u"/unzip"_s;
    const QString url = u"http://127.0.0.1/dlc.zip"_s;
    replaceFile(folder + u"/dlc/old"_s, "x");
    replaceFile(folder + u"/other/kept"_s, "k");
    replaceFile(folder + u"/dlc.zip"_s, "the archive before");
    const QString before = contents(folder);

    const ZipRecord run = zipRecord("dlc/a", QByteArray(3 << 20, 'a')); // three blocks
    std::vector<std::pair<ZipRecord, std::uint32_t>> sameRun(400, {run, 0}), renamed;
    for (int i = 0; i < 400; ++i) {
        renamed.emplace_back(run, 0);
        renamed.back().first.name = "dlc/" + QByteArray::number(i);
    }
    const ZipRecord inner = zipRecord("dlc/b", "inside");
    const ZipRecord outer = zipRecord("dlc/a", localEntry(inner), 0);
    ZipRecord lying = run;
    lying.size = 1000;
    ZipRecord huge = zipRecord("dlc/h", "h");
    huge.size = 0xf0000000;
    ZipRecord huge2 = huge;
    huge2.name = "dlc/i";
    struct Case {
        QByteArray archive;
        QString says;
        qint64 bytesFree = qint64(1) << 40;
        int writesBeforeFull = -1;
    };
    const std::vector<Case> cases = {
        {withDirectory(localEntry(run), sameRun), u"重なっています"_s},
        {withDirectory(localEntry(run), renamed), u"食い違っています"_s},
        {withDirectory(localEntry(outer), {{outer, 0}, {inner, 30 + 5}}), u"重なっています"_s},
        {withDirectory(localEntry(lying), {{lying, 0}}), u"目録にある大きさを超えます"_s},
        {withDirectory(localEntry(huge) + localEntry(huge2),
                       {{huge, 0}, {huge2, std::uint32_t(localEntry(huge).size())}}),
         u"上限"_s},
        {withDirectory(localEntry(run), {{run, 0}}), u"ディスクの空き"_s, 3 << 20},
        {withDirectory(localEntry(run), {{run, 0}}), u"ディスクがいっぱいです"_s, qint64(1) << 40,
         1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.says.toStdString());
        game.host.web[url] = test.archive;
        game.host.bytesFree = test.bytesFree;
        int writes = 0;
        game.host.failsWrite = [&](const QString& path) {
            return path.startsWith(game.host.folders().storage) &&
                   writes++ == test.writesBeforeFull;
        };
        game.play(u"[unzip url=%1][s]"_s.arg(url));
        EXPECT_EQ(game.value(u"const.kv.unzip.dlc.state"_s), Value(u"err"));
        EXPECT_TRUE(game.value(u"const.kv.unzip.dlc.mes"_s).toString().contains(test.says))
            << game.value(u"const.kv.unzip.dlc.mes"_s).toString().toStdString();
        EXPECT_EQ(writes, std::max(test.writesBeforeFull + 1, 0));
        EXPECT_EQ(contents(folder), before);
        EXPECT_EQ(strays(game), QString());
    }
}

// Both archives hold a large entry and a small one, and list them in two directories: the end
// record found last, or the 32-bit one, lists the small entry; the other lists the large one.
// Whichever way another reader would take them, only the small entry, which was judged, lands.
TEST(Unzip, WhatIsUnpackedIsWhatTheDirectoryThatWasJudgedLists) {
    const ZipRecord large = zipRecord("dlc/large", QByteArray(2 << 20, 'l'));
    const ZipRecord small = zipRecord("dlc/small", "small");
    const QByteArray body = localEntry(large) + localEntry(small);
    const QByteArray listsLarge = zipListing({{large, 0}});
    const QByteArray listsSmall = zipListing({{small, std::uint32_t(localEntry(large).size())}});
    const auto at = [](const QByteArray& before) { return std::uint32_t(before.size()); };

    QByteArray twoEnds = body + listsLarge;
    twoEnds += zipEnd(1, at(listsLarge), at(body));
    twoEnds += listsSmall + zipEnd(1, at(listsSmall), at(twoEnds));
    QByteArray twoWidths = body + listsLarge + listsSmall;
    const std::uint32_t record64 = at(twoWidths);
    twoWidths += zip64End(1, at(listsLarge), at(body)) + zip64Locator(record64);
    twoWidths += zipEnd(1, at(listsSmall), at(body) + at(listsLarge));

    for (const QByteArray& archive : {twoEnds, twoWidths}) {
        Game game;
        const QString folder = game.host.folders().storage + u"/unzip"_s;
        const ZipListing judged = listZip(archive, 1 << 30);
        ASSERT_EQ(judged.entries.size(), 1u);
        ASSERT_EQ(judged.entries[0].name, u"dlc/small"_s);
        game.host.web[kUrl] = archive;
        game.play(u"[unzip url=%1][s]"_s.arg(kUrl));
        EXPECT_EQ(stateOf(game), u"complete"_s) << messageOf(game).toStdString();
        EXPECT_EQ(contents(folder), u"dlc.zip=%1 dlc/small=5 dlc=-1"_s.arg(archive.size()));
    }
}

// A file takes whole blocks and a record of its own, and a reserve stays free for the store. Two
// downloads at once share what was free: the second gets what the first was granted and has not
// written, once the first is done.
TEST(Unzip, RoomIsCountedInBlocksBeyondAReserveAndIsSharedByDownloadsAtOnce) {
    std::vector<std::pair<QString, QByteArray>> small;
    for (int i = 0; i < 200; ++i)
        small.emplace_back(u"dlc/%1"_s.arg(i), QByteArray(1000, 'a'));
    const QByteArray manySmall = zipOf(small); // 200 kB, in 1 MB of blocks
    const QByteArray oneLarge = zipOf({{u"dlc/a"_s, QByteArray(1 << 20, 'a')}});
    const std::tuple<QByteArray, qint64, QString> cases[] = {
        {manySmall, kReserve + 600'000, u"err"_s},
        {manySmall, kReserve + 2'000'000, u"complete"_s},
        {oneLarge, (3 << 20) / 2, u"err"_s},
        {oneLarge, kReserve + (3 << 20) / 2, u"complete"_s},
    };
    for (const auto& [archive, bytesFree, state] : cases) {
        SCOPED_TRACE(bytesFree);
        Game game;
        game.host.web[kUrl] = archive;
        game.host.bytesFree = bytesFree;
        game.play(u"[unzip url=%1][s]"_s.arg(kUrl));
        EXPECT_EQ(stateOf(game), state);
        if (state == u"err") {
            EXPECT_TRUE(messageOf(game).contains(u"ディスクの空き"))
                << messageOf(game).toStdString();
        }
    }

    Game game;
    game.host.bytesFree = kReserve + (7 << 20) / 2;
    game.host.web[u"http://127.0.0.1/a.zip"_s] =
        zipOf({{u"a/a"_s, QByteArray(3 << 20, 'a')}}); // three blocks
    game.host.web[u"http://127.0.0.1/b.zip"_s] = zipOf({{u"b/b"_s, QByteArray(1 << 20, 'b')}});
    game.play(u"[unzip url=http://127.0.0.1/a.zip join=false]"
              u"[unzip url=http://127.0.0.1/b.zip join=false][s]"_s);
    game.host.advance(1000);
    EXPECT_EQ(stateOf(game, u"a"_s), u"complete"_s);
    EXPECT_EQ(stateOf(game, u"b"_s), u"err"_s);
    EXPECT_TRUE(messageOf(game, u"b"_s).contains(u"ディスクの空き"));
    game.play(u"[unzip url=http://127.0.0.1/b.zip][s]"_s);
    EXPECT_EQ(stateOf(game, u"b"_s), u"complete"_s);
}

// What an earlier download of the name left, and its archive, stay whole until the new one is whole
// in place. A new file may take the place of an old file, not of a folder that stays.
TEST(Unzip, AnEarlierDownloadStaysWholeUntilTheNewOneIsWholeInPlace) {
    struct Case {
        std::vector<std::pair<QString, QByteArray>> entries;
        QString state;
        QString after; // without the archive
        std::function<bool(const QString& path)> failsWrite = {};
    };
    const QString before = u"dlc/old=3 dlc=-1 x=1 y/z=1 y=-1"_s;
    const Case cases[] = {
        {{{u"dlc/new"_s, "new"}, {u"x/y"_s, "y"}},
         u"complete"_s,
         u"dlc/new=3 dlc=-1 x/y=1 x=-1 y/z=1 y=-1"_s},
        {{{u"dlc/new"_s, "new"}, {u"y"_s, "y"}}, u"err"_s, before},
        {{{u"dlc/new"_s, "new"}},
         u"err"_s,
         before,
         [](const QString& path) { return !path.endsWith(u"new"); }},
    };
    for (const Case& test : cases) {
        Game game;
        const QString folder = game.host.folders().storage + u"/unzip"_s;
        replaceFile(folder + u"/dlc/old"_s, "old");
        replaceFile(folder + u"/dlc.zip"_s, "the archive before");
        replaceFile(folder + u"/x"_s, "x");
        replaceFile(folder + u"/y/z"_s, "z");
        const QByteArray archive = zipOf(test.entries);
        game.host.web[kUrl] = archive;
        game.host.failsWrite = test.failsWrite;
        game.play(u"[unzip url=%1][s]"_s.arg(kUrl));
        EXPECT_EQ(stateOf(game), test.state) << messageOf(game).toStdString();
        const qsizetype archiveSize = test.state == u"complete" ? archive.size() : 18;
        EXPECT_EQ(contents(folder), u"dlc.zip=%1 "_s.arg(archiveSize) + test.after);
        EXPECT_EQ(strays(game), QString());
    }
}

// A download cut short leaves nothing, whether the player closes or is killed; and no entry's name
// reaches where another download is being unpacked.
TEST(Unzip, NothingIsLeftOfADownloadCutShortAndNoEntryReachesAnotherOne) {
    Game game;
    const QString folder = game.host.folders().storage + u"/unzip"_s;
    game.host.web[kUrl] = zipOf({{u"dlc/a"_s, QByteArray(8 << 20, 'a')}}); // eight blocks
    game.play(u"[waitclick][unzip url=%1 join=false][s]"_s.arg(kUrl));
    game.host.window().click();
    // Until the first block of the entry is written, wherever it is staged.
    ASSERT_TRUE(game.host.advanceUntil([&] {
        for (QDirIterator it(game.host.folders().storage, QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            if (it.nextFileInfo().size() == 1 << 20)
                return true;
        return false;
    }));
    game.stop();
    EXPECT_EQ(strays(game), QString());
    EXPECT_EQ(contents(folder), QString());

    game.host.web[u"http://127.0.0.1/other.zip"_s] =
        zipOf({{u"other/a"_s, QByteArray(8 << 20, 'a')}});
    game.host.web[kUrl] = zipOf({{u".other.part/x"_s, "x"}, {u"dlc/b"_s, "b"}});
    game.play(u"[unzip url=http://127.0.0.1/other.zip join=false][unzip url=%1][s]"_s.arg(kUrl));
    game.host.advance(1000);
    EXPECT_EQ(stateOf(game, u"other"_s), u"complete"_s);
    EXPECT_EQ(stateOf(game), u"complete"_s);
    EXPECT_EQ(
        contents(folder).remove(QRegularExpression(u"\\.zip=\\d+"_s)),
        u".other.part/x=1 .other.part=-1 dlc dlc/b=1 dlc=-1 other other/a=8388608 other=-1"_s);
    EXPECT_EQ(strays(game), QString());
}

// What a run that was killed left: a staging folder that was not yet committed goes, and one that
// was is carried through.
TEST(Unzip, TheNextStartFinishesOrClearsWhatAKilledRunLeft) {
    Game game;
    const QString folder = game.host.folders().storage + u"/unzip"_s;
    replaceFile(folder + u"/dlc/old"_s, "old");
    for (const bool committed : {false, true}) {
        const QString staging = game.host.folders().storage + u"/.unzip.part/dlc-abcdef"_s;
        replaceFile(staging + u"/new/dlc/new"_s, "new");
        if (committed)
            replaceFile(staging + u"/committed"_s, "dlc");
        game.play(u"[s]"_s);
        EXPECT_EQ(contents(folder), committed ? u"dlc/new=3 dlc=-1"_s : u"dlc/old=3 dlc=-1"_s);
        EXPECT_EQ(strays(game), QString());
    }
}

// The last [unzip] of a name is the one that its state and message tell of, and the one whose
// files are left: an earlier one still under way installs nothing.
TEST(Unzip, TheLastUnzipOfANameIsTheOneItsStateAndMessageTellOf) {
    const std::tuple<QByteArray, QString, QString, QString> seconds[] = {
        {{}, u"err"_s, u"[404 Not Found]"_s, u"dlc/old=3 dlc=-1"_s},
        {zipOf({{u"dlc/b"_s, "b"}}), u"complete"_s, u" %"_s, u"dlc/b=1 dlc=-1"_s},
    };
    for (const auto& [second, state, says, after] : seconds) {
        Game game;
        const QString folder = game.host.folders().storage + u"/unzip"_s;
        replaceFile(folder + u"/dlc/old"_s, "old");
        game.host.web[u"http://127.0.0.1/one/dlc.zip"_s] =
            zipOf({{u"dlc/a"_s, QByteArray(3 << 20, 'a')}}); // three blocks
        if (!second.isEmpty())
            game.host.web[u"http://127.0.0.1/two/dlc.zip"_s] = second;
        game.play(u"[unzip url=http://127.0.0.1/one/dlc.zip join=false]"
                  u"[unzip url=http://127.0.0.1/two/dlc.zip join=false][s]"_s);
        game.host.advance(1000);
        EXPECT_EQ(stateOf(game), state);
        EXPECT_TRUE(messageOf(game).endsWith(says)) << messageOf(game).toStdString();
        EXPECT_EQ(contents(folder).remove(QRegularExpression(u"dlc\\.zip=\\d+ ?"_s)), after);
        EXPECT_EQ(strays(game), QString());
    }
}

} // namespace
} // namespace kv
