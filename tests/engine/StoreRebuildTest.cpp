/*
 * Damages a game's store on disk in chosen ways and checks that the next start rebuilds it from
 * the rows that still read. A first game writes the store and is stopped, StoreRows adds rows and
 * spoils a part, and further games opened on the first one's folders start, report and save. The
 * damaged file must come through byte for byte under a .damaged-1 name. The later tests interrupt
 * the rebuild itself, with a disk that fills and with file states that a kill could leave.
 */
#include "core/Amf3.h"
#include "core/Files.h"
#include "engine/Components.h"
#include "support/FailingDisk.h"
#include "support/Game.h"
#include "support/Printers.h"
#include "support/StoreRows.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

const QString kRebuilt = u"読み込めた項目で作り直し"_s;
// A hundred rows of a hundred letters come to 10,000 letters, so one damaged page holds some of
// the fillers and not all.
constexpr int kFillers = 100;
const QString kFiller(100, u'f');

QString storeOf(const Game& game) {
    return game.host.folders().stores + u"/test.db"_s;
}

// filler(7) is the row key f7, which a script reads as sys:f7.
QString filler(int i) {
    return u"f%1"_s.arg(i);
}

// Place 1, sys:v and the read marks of main, a row whose value is damaged; then rows enough for the
// table to take several pages, and a large value made small, whose pages go to the free list.
void setUp(Game& game) {
    game.play(u"[let name=sys:v text=7][let name=save:p text=1][record_place][save place=1]"
              u"[waitclick][s]"_s);
    // The click gets past [waitclick], and the stop closes the store before StoreRows edits the
    // file directly.
    game.click();
    game.stop();
    StoreRows rows(storeOf(game));
    rows.add(u"sys"_s, StoreRows::keyOf(u"bad"_s), "\x7F");
    for (int i = 0; i < kFillers; ++i)
        rows.add(u"sys"_s, StoreRows::keyOf(filler(i)), toAmf3(kFiller));
    rows.add(u"sys"_s, StoreRows::keyOf(u"big"_s), toAmf3(QString(20000, u'b')));
    rows.setValue(u"sys"_s, u"big"_s, toAmf3(1));
}

// Each comparison adds 1 or 0, so a filler whose row was lost simply goes uncounted.
int fillersIn(const Game& game) {
    int found = 0;
    for (int i = 0; i < kFillers; ++i)
        found += game.value(u"sys:"_s + filler(i)) == Value(kFiller);
    return found;
}

TEST(StoreRebuild, AStoreDamagedUnderItsRowsIsRebuiltFromWhatReadsAndSavesOn) {
    using Part = StoreRows::Part;
    for (const Part part : {Part::indexPage, Part::indexCells, Part::tableLeaf, Part::freeList}) {
        SCOPED_TRACE(int(part));
        Game first;
        setUp(first);
        const QString path = storeOf(first);
        StoreRows(path).spoil(part);
        // Read after the spoiling, since the file set aside must hold these damaged bytes and not
        // the sound ones before them.
        const QByteArray damaged = readFile(path);

        Game next(&first);
        next.play(u"[trace text=&sys:v][let name=sys:n text=1][let name=save:p text=2]"
                  u"[record_place][save place=2][waitclick][s]"_s);
        next.click();
        EXPECT_EQ(next.traces(), u"7"_s);
        EXPECT_EQ(next.value(u"const.kv.isFirstBoot"_s), Value(false));
        EXPECT_EQ(next.errors().count(kRebuilt), 1) << next.errors().toStdString();
        EXPECT_FALSE(next.errors().contains(u"*** Script"));
        next.stop();
        EXPECT_EQ(readFile(path + u".damaged-1"_s), damaged);

        Game last(&first);
        last.play(u"[trace text=&sys:n][s]"_s);
        EXPECT_FALSE(last.errors().contains(kRebuilt));
        EXPECT_EQ(last.traces(), u"1"_s);
        // Each place was saved with save:p equal to its own name, place 1 before the damage and
        // place 2 after it, so the name serves as the expected text.
        for (const QString& place : {u"1"_s, u"2"_s})
            EXPECT_EQ(last.components().shelf.read(place).value().hSaveVal().text(u"p"), place);
        EXPECT_TRUE(last.components().store.kidoku.has(u"main"));
        // Only the rows on the damaged page are lost: the last, on a page of its own, reads.
        EXPECT_EQ(last.value(u"sys:big"_s), Value(1));
        // Damage to an index or to the free list costs no row. A spoiled table leaf takes its
        // fillers with it.
        if (part == Part::tableLeaf)
            EXPECT_LT(fillersIn(last), kFillers);
        else
            EXPECT_EQ(fillersIn(last), kFillers);
        EXPECT_FALSE(QFile::exists(path + u".damaged-2"_s));
        // A row that reads but does not decode is kept as it is, and still reported.
        EXPECT_EQ(last.errors().count(u"sys【bad】"_s), 1);
        last.stop();
        EXPECT_EQ(StoreRows(path).value(u"sys"_s, u"bad"_s), QByteArray("\x7F"));
    }
}

TEST(StoreRebuild, WhenTheFirstPageOfRowsIsDamagedTheRestRead) {
    Game first;
    setUp(first);
    StoreRows(storeOf(first)).spoil(StoreRows::Part::firstLeaf);

    Game next(&first);
    next.play(u"[s]"_s);
    EXPECT_EQ(next.errors().count(kRebuilt), 1) << next.errors().toStdString();
    // sys:v was on the spoiled page and reads as never set, while fillers and sys:big come from
    // other pages. Reading must therefore go on past a first page that fails.
    EXPECT_EQ(next.value(u"sys:v"_s), Value(nullptr));
    EXPECT_GT(fillersIn(next), 0);
    EXPECT_EQ(next.value(u"sys:big"_s), Value(1));
}

TEST(StoreRebuild, ARebuildThatFindsNoRoomLeavesTheOldStoreAndIsMadeOnceThereIsRoom) {
    // The disk fills at each write in turn, from the opening through the rebuild and after, until
    // none fails.
    bool failed = true;
    // With writes at 0 the first write already fails, at 1 the second, and so on. The pass in
    // which none fails still runs the checks after mend() and then ends the loop. The bound of
    // 1000 stops a loop that would not get there.
    for (int writes = 0; failed; ++writes) {
        SCOPED_TRACE(writes);
        ASSERT_LT(writes, 1000);
        Game first;
        setUp(first);
        const QString path = storeOf(first);
        StoreRows(path).spoil(StoreRows::Part::indexPage);
        const QByteArray damaged = readFile(path);

        // Declared before the game that it watches, so it is destroyed after it.
        FailingDisk disk;
        Game next(&first);
        disk.watch(next.host);
        disk.failFrom(writes);
        next.play(u"[let name=sys:n text=1][waitclick][let name=sys:n text=2][waitclick][s]"_s);
        failed = disk.hasFailed();
        if (failed) {
            EXPECT_EQ(next.errors().count(u"書き込めません"_s), 1) << next.errors().toStdString();
            // Either the old file is where it was, or the new one took its place, but only then
            // failed to take the game's writes.
            const bool swapped = next.errors().contains(kRebuilt);
            EXPECT_EQ(readFile(swapped ? path + u".damaged-1"_s : path), damaged);
            EXPECT_EQ(QDir(next.host.folders().stores).entryList({u"*.rebuil*"_s}), QStringList());
        }
        disk.mend();
        // The first click sets sys:n to 2 and the second goes on from the next wait, both with
        // room on the disk. The rebuild is reported once in all, whether it was made before the
        // disk filled or only now.
        next.click();
        next.click();
        EXPECT_EQ(next.errors().count(kRebuilt), 1) << next.errors().toStdString();
        next.stop();
        EXPECT_EQ(readFile(path + u".damaged-1"_s), damaged);

        Game last(&first);
        last.play(u"[trace text=&sys:n][s]"_s);
        EXPECT_EQ(last.traces(), u"2"_s);
        EXPECT_EQ(fillersIn(last), kFillers);
    }
}

TEST(StoreRebuild, AKillDuringTheRebuildLeavesTheOldStoreOrTheNewWhole) {
    // This store holds sys:v=9 and the damaged one 7, so the value traced later tells which of the
    // two the game took up.
    Game newer;
    newer.play(u"[let name=sys:v text=9][s]"_s);
    newer.stop();
    const QByteArray whole = readFile(storeOf(newer));

    enum class Left { partOfTheNew, theNewBesideTheOld, theNewAlone };
    for (const Left left : {Left::partOfTheNew, Left::theNewBesideTheOld, Left::theNewAlone}) {
        SCOPED_TRACE(int(left));
        Game first;
        setUp(first);
        const QString path = storeOf(first);
        StoreRows(path).spoil(StoreRows::Part::indexPage);
        const QByteArray damaged = readFile(path);
        switch (left) {
        case Left::partOfTheNew:
            // Half a file under .rebuilding, with a rubbish write-ahead file beside it, is a
            // rebuild killed midway. It must be dropped and the rebuild made again from the old
            // store, which gives 7.
            replaceFile(path + u".rebuilding"_s, whole.first(whole.size() / 2));
            replaceFile(path + u".rebuilding-wal"_s, QByteArray(5000, 'x'));
            break;
        case Left::theNewBesideTheOld:
            // A file named .rebuilt is finished and is taken as it is, though the damaged store
            // still has its place. That gives 9.
            replaceFile(path + u".rebuilt"_s, whole);
            break;
        case Left::theNewAlone:
            replaceFile(path + u".rebuilt"_s, whole);
            // The old store is already aside and the new one not yet in its place, so there is no
            // test.db at all. The start must still not count as a first boot.
            moveFile(path, path + u".damaged-1"_s);
            break;
        }

        Game next(&first);
        next.play(u"[trace text=&sys:v][s]"_s);
        EXPECT_EQ(next.traces(), left == Left::partOfTheNew ? u"7"_s : u"9"_s);
        EXPECT_EQ(next.value(u"const.kv.isFirstBoot"_s), Value(false));
        EXPECT_EQ(next.errors().count(kRebuilt), 1) << next.errors().toStdString();
        next.stop();
        EXPECT_EQ(readFile(path + u".damaged-1"_s), damaged);
        const QStringList files = QDir(first.host.folders().stores).entryList(QDir::Files);
        EXPECT_EQ(files.filter(u".rebuil"_s), QStringList()) << files.join(u' ').toStdString();
    }
}

TEST(StoreRebuild, AKillAtAnyWriteLeavesTheOldStoreOrTheNewWhole) {
    Game first;
    setUp(first);
    const QString folder = first.host.folders().stores;
    StoreRows(storeOf(first)).spoil(StoreRows::Part::indexPage);

    using Files = std::map<QString, QByteArray>;
    const auto filesIn = [](const QString& folder) {
        Files files;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            files[name] = readFile(folder + u'/' + name);
        return files;
    };
    std::vector<Files> states;
    {
        FailingDisk disk;
        // Each snapshot is the folder as a kill just before that write would leave it, with every
        // earlier write in it.
        disk.beforeStoreWrite = [&] { states.push_back(filesIn(folder)); };
        Game next(&first);
        next.play(u"[let name=sys:n text=1][s]"_s);
        ASSERT_EQ(next.errors().count(kRebuilt), 1);
    }
    // With hardly any snapshots the loop below would pass while checking next to nothing.
    ASSERT_GT(states.size(), 10u);

    for (std::size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        Game again;
        // Each snapshot goes into the folder of a fresh game before it starts, so one state cannot
        // affect the next.
        for (const auto& [name, bytes] : states[i])
            replaceFile(again.host.folders().stores + u'/' + name, bytes);
        again.play(u"[trace text=&sys:v][s]"_s);
        EXPECT_EQ(again.traces(), u"7"_s);
        EXPECT_EQ(fillersIn(again), kFillers);
        EXPECT_FALSE(again.errors().contains(u"書き込めません"_s)) << again.errors().toStdString();
        // The rebuild is made again, or was made, but once.
        const QString stores = again.host.folders().stores;
        again.stop();
        EXPECT_TRUE(QFile::exists(stores + u"/test.db.damaged-1"_s));
        EXPECT_FALSE(QFile::exists(stores + u"/test.db.damaged-2"_s));
        EXPECT_EQ(QDir(stores).entryList({u"*.rebuil*"_s}), QStringList());
    }
}

} // namespace
} // namespace kv
