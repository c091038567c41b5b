/*
 * Damages single rows in a store that is otherwise sound and checks that the game leaves out those
 * alone, reports them and runs on with the rest. setUp() plays a script that fills the members
 * mark, sys and kidoku, StoreRows changes a row in the closed file, and later games on the same
 * folders show what was read and what was kept. The rule under test is that a damaged row stays on
 * disk unchanged until the game writes or drops its key.
 */
#include "support/StoreRows.h"

#include "core/Amf3.h"
#include "engine/Components.h"
#include "support/FailingDisk.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Places 1 and 2, sys:v and sys:w, and the read marks of main and other. Started again with sys:v
// as it was, it loads place 1, shows what that holds, and at a click loads place 2.
const QString kGame = uR"([jump label=*again cond=sys:v==7]
[let name=save:p text=1][record_place][jump label=*shown cond=tmp:back][save place=1]
[let name=save:p text=2][record_place][jump label=*shown cond=tmp:back][save place=2]
[let name=sys:v text=7][let name=sys:w text=8][call fn=other label=*read][waitclick][s]
*again
[let name=tmp:back text=true][waitclick][load place=1]
*shown
[trace text=&save:p][waitclick][load place=2])"_s;

// Writes sys, mark and kidoku at its waits, but none of the keys that the cases below damage.
const QString kPlaying = uR"([let name=sys:x text=1][waitclick]
[record_place][save place=3][waitclick][s])"_s;

const QString kLeftOut = u"この項目を除いて続けます"_s;

QString storeOf(const Game& game) {
    return game.host.folders().stores + u"/test.db"_s;
}

// On this first run sys:v is unset, so the jump to *again is not taken and both places are saved.
// In a later run a load resumes after [record_place], where tmp:back is true and the jump to
// *shown keeps the script from saving again.
void setUp(Game& game) {
    game.addScript(u"other"_s, u"*read\n[return]"_s);
    game.play(kGame);
    game.stop();
}

QString placeIn(const Game& game, const QString& place) {
    return game.components().shelf.read(place).value().hSaveVal().text(u"p");
}

TEST(StoreRows, ADamagedBookmarkIsLeftOutAloneAndStaysUntilTheGameSavesIntoItsPlace) {
    Game first;
    setUp(first);
    const QString path = storeOf(first);
    StoreRows(path).cutLastByte(u"mark"_s, u"2"_s);
    // Taken after the cut, so the comparison at the end shows that the row is kept with its
    // damage.
    const auto damaged = StoreRows(path).value(u"mark"_s, u"2"_s);

    Game next(&first);
    next.start();
    EXPECT_EQ(next.value(u"const.kv.isFirstBoot"_s), Value(false));
    EXPECT_EQ(next.value(u"sys:w"_s), Value(8));
    EXPECT_TRUE(next.components().store.kidoku.has(u"other"));
    // This click loads place 1, which traces 1. The next one loads the cut place 2, and that load
    // fails with the reason.
    next.click();
    EXPECT_EQ(next.traces(), u"1"_s);
    next.click();
    EXPECT_TRUE(next.errors().contains(u"しおりの記録が壊れています"));
    EXPECT_EQ(next.errors().count(u"mark【2】"), 1) << next.errors().toStdString();
    EXPECT_TRUE(next.errors().contains(u"データが途中で終わっています"));
    next.stop();
    // One bad row is no ground for a rebuild, so the store file is not set aside.
    EXPECT_FALSE(QFile::exists(path + u".damaged-1"_s));
    EXPECT_EQ(StoreRows(path).value(u"mark"_s, u"2"_s), damaged);

    Game saving(&first);
    // Saving into place 2 writes its key anew, which ends the damage. This start still reports the
    // row, and the next one has no errors.
    saving.play(u"[let name=save:p text=new][record_place][save place=2][s]"_s);
    EXPECT_EQ(saving.errors().count(kLeftOut), 1);
    EXPECT_EQ(placeIn(saving, u"2"_s), u"new"_s);
    saving.stop();
    Game last(&first);
    last.play(u"[s]"_s);
    EXPECT_EQ(last.errors(), u""_s);
    EXPECT_EQ(placeIn(last, u"1"_s), u"1"_s);
    EXPECT_EQ(placeIn(last, u"2"_s), u"new"_s);
}

TEST(StoreRows, ADamagedRowOfAnyMemberCostsOnlyItself) {
    // In an AMF3 object byte 0 is the type and byte 1 holds flags in its low bits. There 0x01
    // (binary 001) refers back to traits number 0, though none came before, and 0x07 (binary 111)
    // marks a class with a format of its own.
    const auto changeByte = [](int at, char to) {
        return [at, to](QByteArray bytes) { return bytes.replace(at, 1, &to, 1); };
    };
    const auto cut = [](QByteArray bytes) { return bytes.chopped(1); };
    const struct {
        QString member, key;
        std::function<QByteArray(QByteArray)> damage;
    } cases[] = {
        {u"mark"_s, u"2"_s, [](const QByteArray&) { return QByteArray(); }},
        {u"mark"_s, u"2"_s, changeByte(0, '\x7F')}, // no such type
        {u"mark"_s, u"2"_s, changeByte(1, '\x01')}, // the traits of an object never read
        {u"mark"_s, u"2"_s, changeByte(1, '\x07')}, // a class that reads itself
        {u"sys"_s, u"v"_s, cut},
        {u"kidoku"_s, u"other"_s, cut},
        // Whole, but a text where the stretches read should be.
        {u"kidoku"_s, u"other"_s, [](const QByteArray&) { return toAmf3(Value(u"0"_s)); }},
    };
    for (const auto& [member, key, damage] : cases) {
        SCOPED_TRACE((member + u' ' + key).toStdString());
        Game first;
        setUp(first);
        const QString path = storeOf(first);
        // The damage is worked out from the row's real bytes, so the row must exist: the last
        // value() throws on an empty optional. setUp() has written each key in the table.
        const QByteArray damaged = damage(StoreRows(path).value(member, key).value());
        StoreRows(path).setValue(member, key, damaged);

        Game next(&first);
        next.play(kPlaying);
        next.click();
        next.click();
        const Components& game = next.components();
        EXPECT_EQ(next.value(u"const.kv.isFirstBoot"_s), Value(false));
        EXPECT_EQ(next.errors().count(kLeftOut), 1) << next.errors().toStdString();
        EXPECT_EQ(next.errors().count(u"%1【%2】"_s.arg(member, key)), 1);
        EXPECT_EQ(placeIn(next, u"1"_s), u"1"_s);
        EXPECT_TRUE(game.shelf.read(u"3"_s));
        // A damaged mark row makes the read of place 2 fail with this message. In the other cases
        // place 2 is whole and gives 2.
        EXPECT_EQ(member == u"mark" ? failureOf([&] { game.shelf.read(u"2"_s); })
                                    : placeIn(next, u"2"_s),
                  member == u"mark" ? u"しおりの記録が壊れています"_s : u"2"_s);
        EXPECT_EQ(next.value(u"sys:v"_s), member == u"sys" ? Value(nullptr) : Value(7));
        EXPECT_EQ(next.value(u"sys:w"_s), Value(8));
        EXPECT_TRUE(game.store.kidoku.has(u"main"));
        EXPECT_EQ(game.store.kidoku.has(u"other"), member != u"kidoku");
        next.stop();
        EXPECT_FALSE(QFile::exists(path + u".damaged-1"_s));
        // kPlaying has written to all three members by now, so a write to a member leaves its
        // damaged rows as they were.
        EXPECT_EQ(StoreRows(path).value(member, key), damaged);
    }
}

TEST(StoreRows, AKeyCutShortIsADamagedRowAndHidesNoOther) {
    Game first;
    setUp(first);
    const QString path = storeOf(first);
    // sys:v and one byte more, which whole characters alone would read as sys:v.
    const QByteArray cut = QByteArray(reinterpret_cast<const char*>(u"v"), 2) + 'x';
    // Keys are stored as UTF-16, two bytes to a character. The letter v is 76 00 and x is 78, so
    // this key is one and a half characters long and is reported as 76 00 78.
    StoreRows(path).add(u"sys"_s, cut, toAmf3(Value(1)));

    Game next(&first);
    // Setting sys:v writes the row with the whole key. The odd row differs by one byte, so it is
    // neither read as sys:v nor overwritten.
    next.play(u"[trace text=&sys:v][let name=sys:v text=9][waitclick][s]"_s);
    next.click();
    EXPECT_EQ(next.traces(), u"7"_s);
    EXPECT_EQ(next.errors().count(kLeftOut), 1);
    EXPECT_TRUE(next.errors().contains(u"sys【76 00 78】"_s)) << next.errors().toStdString();
    next.stop();

    Game last(&first);
    last.play(u"[trace text=&sys:v][s]"_s);
    EXPECT_EQ(last.traces(), u"9"_s);
    EXPECT_EQ(last.errors().count(kLeftOut), 1);
    last.stop();
    EXPECT_EQ(StoreRows(path).value(u"sys"_s, cut), toAmf3(Value(1)));
}

TEST(StoreRows, SettingsWhoseRowsAreDamagedReadTheirDefaults) {
    Game first;
    first.play(u"[let name=sys:kv.tagCh.msecWait text=50][let name=sys:kv.tagCh.doWait text=false]"
               u"[let name=sys:v text=7][waitclick][s]"_s);
    first.click();
    first.stop();
    StoreRows(storeOf(first)).spoilMember(u"sys"_s);

    Game next(&first);
    next.play(u"[s]"_s);
    // A game with folders of its own supplies the defaults, so none are written down here.
    Game fresh;
    fresh.play(u"[s]"_s);
    EXPECT_EQ(next.value(u"const.kv.isFirstBoot"_s), Value(false));
    for (const QString& name :
         {u"kv.tagCh.msecWait"_s, u"kv.tagCh.doWait"_s, u"kv.auto.msecLineWait"_s,
          u"flash.media.SoundMixer.soundTransform.volume"_s, u"const.kv.sound.BGM.volume"_s}) {
        EXPECT_EQ(next.value(u"sys:"_s + name), fresh.value(u"sys:"_s + name))
            << name.toStdString();
        // Two missing values would compare equal as well, so each setting must also have a value.
        EXPECT_FALSE(next.value(u"sys:"_s + name).isNullish());
    }
    // What is no setting reads as never set.
    EXPECT_EQ(next.value(u"sys:v"_s), Value(nullptr));
}

TEST(StoreRows, ADamagedRowGoesOnlyWhenTheGameWritesOrDropsItsKey) {
    // The row keeps its damaged bytes (stays), no row has the key any more (goes), or a row is
    // there with other bytes (isReplaced).
    enum class Then { stays, goes, isReplaced };
    // [clearsysvar] drops damaged rows of sys and kidoku but not of mark, and a tag that touches
    // one key leaves the damaged row of another alone.
    const struct {
        QString member, key, tag;
        Then then;
    } cases[] = {
        {u"mark"_s, u"2"_s, u"[erasebookmark place=1]"_s, Then::stays},
        {u"mark"_s, u"2"_s, u"[clearsysvar]"_s, Then::stays},
        {u"mark"_s, u"2"_s, u"[erasebookmark place=2]"_s, Then::goes},
        {u"mark"_s, u"2"_s, u"[copybookmark from=1 to=2]"_s, Then::isReplaced},
        {u"mark"_s, u"2"_s, u"[export][import]"_s, Then::goes},
        {u"sys"_s, u"v"_s, u"[let name=sys:w text=9]"_s, Then::stays},
        {u"sys"_s, u"v"_s, u"[let name=sys:v text=9]"_s, Then::isReplaced},
        {u"sys"_s, u"v"_s, u"[clearsysvar]"_s, Then::goes},
        {u"kidoku"_s, u"other"_s, u"[call fn=other label=*read]"_s, Then::isReplaced},
        {u"kidoku"_s, u"other"_s, u"[clearsysvar]"_s, Then::goes},
    };
    for (const auto& [member, key, tag, then] : cases) {
        SCOPED_TRACE((member + u' ' + tag).toStdString());
        Game first;
        setUp(first);
        const QString path = storeOf(first);
        StoreRows(path).cutLastByte(member, key);
        const auto damaged = StoreRows(path).value(member, key);

        Game next(&first);
        // The file that [export] writes and [import] reads back. The damaged row does not survive
        // that round trip.
        next.host.dialogAnswer = next.host.folders().desktop + u"/Kestovar_2024-03-05_0907.kvd"_s;
        next.play(tag + u"[waitclick][s]"_s);
        next.click();
        next.stop();
        const auto row = StoreRows(path).value(member, key);
        EXPECT_EQ(row == damaged, then == Then::stays);
        EXPECT_EQ(row.has_value(), then != Then::goes);

        Game last(&first);
        last.play(u"[s]"_s);
        EXPECT_EQ(last.errors().contains(kLeftOut), then == Then::stays);
    }
}

TEST(StoreRows, AnEraseThatFailsLeavesTheDamagedRowAndItsListing) {
    Game first;
    setUp(first);
    const QString path = storeOf(first);
    StoreRows(path).cutLastByte(u"mark"_s, u"2"_s);
    const auto damaged = StoreRows(path).value(u"mark"_s, u"2"_s);

    FailingDisk disk;
    Game next(&first);
    disk.watch(next.host);
    next.play(u"[waitclick][erasebookmark place=2]"_s);
    // Set only once the game has reached its wait, so the start has a working disk and the erase
    // is what fails.
    disk.failFrom(0);
    next.click();
    EXPECT_TRUE(next.errors().contains(u"*** Script"));
    // Mended before the stop, so that closing can write. An erase still pending in memory would
    // reach the file here, and the check of the row would fail.
    disk.mend();
    next.stop();
    EXPECT_EQ(StoreRows(path).value(u"mark"_s, u"2"_s), damaged);
    Game last(&first);
    last.play(u"[s]"_s);
    // The place is still listed, although its row cannot be read.
    EXPECT_TRUE(last.components().shelf.has(u"2"_s));
}

} // namespace
} // namespace kv
