/*
 * Plays scripts that save, load, export, import and take snapshots, and then looks at the files
 * and at what the engine makes of them. Where a state has to outlast the engine, the first game is
 * stopped and a second one is built from it, which finds the first one's data. Other tests damage
 * a file, or make the disk fail, between the moment a script waits for a click and the click that
 * goes on. Expected file names hold a fixed time, 2024-03-05_0907, which the test host reports.
 */
#include "core/Amf3.h"
#include "core/Compression.h"
#include "core/Files.h"
#include "engine/Components.h"
#include "support/FailingDisk.h"
#include "support/Game.h"
#include "support/Media.h"
#include "support/Packing.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// A new recording is begun each time, so only the sound of the next 200 of host time is measured.
double pitchHeard(Game& game) {
    game.host.heard.emplace();
    game.host.advance(200);
    return pitchOf(*game.host.heard);
}

TEST(Saves, ANewEngineComesBackToTheSameScreenVariablesAndMusic) {
    // The pitch changes as the music goes on, so the 400 checked below also tells where in the
    // music a loaded game plays, and both runs must come back to the same place.
    const QByteArray music = ffmpeg(risingTone(3), u"ogg"_s);
    for (const QString& where : {QString(), u"path=app-storage:/save"_s}) {
        Game first;
        first.addPicture(u"back"_s, {320, 240}, Qt::darkBlue);
        first.addPicture(u"face"_s, {60, 90}, QColor(255, 0, 0, 128));
        first.addPicture(u"button"_s, {90, 20}, Qt::green);
        first.addFile(u"music.ogg"_s, music);
        // The place is recorded while the transition is still running, and both saves come after
        // it. A loaded game therefore goes on from [wt], prints the text once more and saves both
        // bookmarks again.
        first.addScript(u"story"_s, uR"([lay layer=base page=back fn=back visible=true]
[lay layer=face page=back fn=face visible=true left=40 rotation=30 alpha=0.5 blendmode=screen]
[lay layer=mes page=back visible=true b_color=0x336699 b_alpha=0.5 layout='fontSize="18"' dive=face]
[button pic=button label=*x left=200 top=10 join=true]
[playbgm fn=music volume=0.5][let name=save:name text=蛍][trans time=300]
[record_place][wt]続き[save place=1 %1][save place=2 %1]
*x
[s])"_s.arg(where));
        // One entry script serves all the engines. The first has no bookmark 2 yet, so its [load]
        // is skipped and the story starts; the later ones find the variable set and load.
        first.play(
            uR"([add_lay layer=base class=grp][add_lay layer=face class=grp][add_lay layer=mes class=txt]
[load place=2 cond=sys:const.kv.bookmark.2][jump fn=story])"_s);
        // 500 is more than the transition's 300, so the picture taken is the finished screen.
        first.host.advance(500);
        const QImage screen = first.host.window().picture();
        const Table variables = first.components().hScopeVal.save;
        ASSERT_EQ(first.errors(), QString());
        first.stop();

        // Twice, since the second run saves again what it has just loaded.
        for (int run = 0; run < 2; ++run) {
            Game next(&first);
            next.start();
            EXPECT_EQ(next.errors(), QString());
            EXPECT_TRUE(next.host.window().picture() == screen);
            EXPECT_NEAR(pitchHeard(next), 400, 10);
            // Only names that the first engine had are compared; an additional variable in the
            // loaded game would pass unnoticed.
            for (const auto& [name, value] : variables) {
                if (name != kLogVariable.view()) {
                    EXPECT_EQ(next.components().hScopeVal.save.get(name), value)
                        << name.toStdString();
                }
            }
        }
    }
}

TEST(Saves, ADamagedBookmarkChangesNothingAndItsMessageCanBeSeen) {
    Game game;
    game.addPicture(u"back"_s, {320, 240}, Qt::blue);
    game.addPicture(u"other"_s, {1, 1}, Qt::red);
    const QString script = uR"([add_lay layer=base class=grp][lay layer=base fn=back visible=true]
[record_place][save place=1 path=app-storage:/][clear_lay][lay layer=base fn=other][let name=save:n text=now][waitclick][load place=1])"_s;
    const QString file = game.host.folders().storage + u"/1.sd"_s;
    // The outer table decodes and the saved variables in it are well formed; only the page data of
    // `base` is too short. A loader that took over the variables before it had read the pages
    // would lose save:n.
    const Table damagedPages{{u"hSaveVal", Table{{u"const.kv.scriptFn", u"main"}}},
                             {u"hPages", Table{{u"base", compress("short")}}}};
    // The three files fail at successive depths: bytes that don't decompress, a value that is not
    // a table, and a table with a bad page.
    for (const QByteArray& bytes :
         {QByteArray("rubbish"), compress(toAmf3(1)), compress(toAmf3(damagedPages))}) {
        game.play(script);
        // The script has already saved and is waiting for the click, so the damaged file takes the
        // place of a good one. It is enciphered as the host does it, so that the fault lies in the
        // contents and not in the cipher.
        replaceFile(file, enciphered(game.host, bytes));
        game.host.logged.clear();
        game.click();
        EXPECT_TRUE(game.halt().contains(u"[load]")) << game.errors().toStdString();
        EXPECT_EQ(game.value(u"save:n"_s), Value(u"now"));
    }

    // This one fails only while it is being restored.
    game.play(script);
    // The bookmark itself stays whole here, but the picture it names is replaced, so loading gets
    // as far as restoring the layers.
    game.addFile(u"back.png"_s, "no picture");
    game.click();
    EXPECT_TRUE(game.errors().contains(u"back.png"));
    // The last child is drawn on top, so the message is not hidden under what was restored.
    EXPECT_EQ(game.components().stage.children().back(), game.components().overlay.field());
}

TEST(Saves, OnlyWhatTheDialogWroteIsListed) {
    Game game;
    const QString script = u"[save place=1 path=save pathdlg=true][s]"_s;
    game.play(script);
    // With no answer from the dialog nothing is written, and the bookmark's variable must stay
    // unset. In the second round the answer gives a path, and the shelf can read the bookmark from
    // it.
    EXPECT_EQ(game.value(u"sys:const.kv.bookmark.1"_s), Value(nullptr));
    game.host.dialogAnswer = game.host.folders().desktop + u"/elsewhere/1.sd"_s;
    game.play(script);
    EXPECT_TRUE(game.components().shelf.read(u"1"_s));
}

// What a player would find after starting again: each bookmark's variable, and the imported file.
QString stateOnDisk(const Game& machine) {
    // The result is three words: the bookmark in the store, the one in a file, and the note, with
    // "-" for a bookmark that is not there. After [erasebookmark place=file] it is "old - old". An
    // error at the start goes in front and spoils the match.
    Game game(&machine);
    game.play(u"[s]"_s);
    QStringList found{game.errors()};
    for (const QString& place : {u"store"_s, u"file"_s}) {
        const Bookshelf& shelf = game.components().shelf;
        found += shelf.has(place) ? shelf.read(place).value().hSaveVal().text(u"v") : u"-"_s;
    }
    const QString note = game.host.folders().storage + u"/note"_s;
    return found.join(u' ').trimmed() + u' ' + QString::fromUtf8(readFile(note));
}

TEST(Saves, WhicheverWriteFailsTheOldStateOrTheNewIsWhole) {
    // Both bookmarks are saved with the given word; then v becomes "new" and the place is recorded
    // again, so a later [save] writes "new" where the old word was.
    const QString setUp = uR"([let name=save:v text=%1][record_place][save place=store]
[save place=file path=app-storage:/][let name=save:v text=new][record_place])"_s;
    Game other;
    replaceFile(other.host.folders().storage + u"/note"_s, "theirs");
    other.play(setUp.arg(u"theirs") + u"[export path=app-storage:/*][s]"_s);
    const QString playData = other.host.folders().desktop + u"/Kestovar_2024-03-05_0907.kvd"_s;

    const QString before = u"old old old"_s;
    // The second word is what a successful tag leaves. Copying store to file gives the same state
    // as before, since both hold "old".
    const std::pair<QString, QString> cases[] = {
        {u"[save place=store]"_s, u"new old old"_s},
        {u"[save place=store path=app-storage:/]"_s, u"new old old"_s},
        {u"[save place=file]"_s, u"old new old"_s},
        {u"[save place=file path=app-storage:/]"_s, u"old new old"_s},
        {u"[copybookmark from=store to=file]"_s, before},
        {u"[erasebookmark place=file]"_s, u"old - old"_s},
        {u"[import]"_s, u"theirs theirs theirs"_s},
    };
    FailingDisk disk;
    for (const auto& [tag, after] : cases) {
        // Round 0 lets no write through, and each later round lets one more through, until a round
        // ends without a failure. The condition runs after disk.mend(), so mend() must keep the
        // mark that hasFailed() reads; if it cleared it, only round 0 would be played.
        for (int writes = 0; writes == 0 || disk.hasFailed(); ++writes) {
            SCOPED_TRACE(u"%1 after %2 writes"_s.arg(tag).arg(writes).toStdString());
            disk.mend();
            Game game;
            disk.watch(game.host);
            game.host.dialogAnswer = playData;
            replaceFile(game.host.folders().storage + u"/note"_s, "old");
            game.play(setUp.arg(u"old") + u"[waitclick]%1[s]"_s.arg(tag));
            // Failing starts only now, with the game at [waitclick], so the writes of the
            // preparation aren't counted.
            disk.failFrom(writes);
            game.click();
            const bool reported = game.errors().contains(u"*** Script");
            game.stop();
            disk.mend();

            const QString found = stateOnDisk(game);
            // The new state is accepted even if a later write failed, but the old one only
            // together with a reported error. A mixture, such as "theirs old old" after [import],
            // is neither.
            EXPECT_TRUE(found == after || (reported && found == before)) << found.toStdString();
        }
    }
}

TEST(PlayData, ABadArchiveChangesNothingAndNoEntryLeavesItsFolder) {
    Game game;
    const Folders& folders = game.host.folders();
    game.host.dialogAnswer = folders.desktop + u"/in.kvd"_s;
    const QString script = u"[let name=sys:mine text=1][import][trace text=&sys:mine][s]"_s;

    // The entry "first" stands before so.dat, whose table is empty. An import that wrote entries
    // as it met them would leave the file behind before it found the fault.
    replaceFile(*game.host.dialogAnswer,
                zipOf({{u"first"_s, "x"}, {u"so.dat"_s, toAmf3(Table())}}));
    game.play(script);
    EXPECT_TRUE(game.errors().contains(u"[import]例外 mes="));
    EXPECT_EQ(game.traces(), u"1"_s);
    EXPECT_FALSE(QFile::exists(folders.desktop + u"/first"_s));

    // The names try to climb out plainly, by percent-encoded dots, through another scheme and by
    // an absolute path. "a/in" comes last and must still be written, so a refused entry doesn't
    // end the import.
    replaceFile(*game.host.dialogAnswer, zipOf({{u"../out"_s, "x"},
                                                {u"app-storage:/%2E%2E/out"_s, "x"},
                                                {u"app:/out"_s, "x"},
                                                {folders.stores + u"/out"_s, "x"},
                                                {u"a/in"_s, "x"}}));
    game.play(script);
    EXPECT_TRUE(QFile::exists(folders.desktop + u"/a/in"_s));
    for (const QString& folder : {folders.desktop + u"/.."_s, folders.application, folders.stores})
        EXPECT_FALSE(QFile::exists(folder + u"/out"_s));
}

TEST(PlayData, AFailedExportLeavesNoArchive) {
    Game game;
    game.play(u"[export path=app-storage:/missing]"_s);
    EXPECT_TRUE(game.halt().contains(u"missing")) << game.errors().toStdString();
    EXPECT_TRUE(QDir(game.host.folders().desktop).isEmpty());
}

TEST(Snapshot, TheRawFormIsSizeAndThenCompressedArgb) {
    Game game;
    game.play(u"[snapshot fn=raw format=ba_ width=2 height=1 b_color=0xFF102030][snapshot][s]"_s);
    const QDir desktop(game.host.folders().desktop);
    const QByteArray raw = readFile(desktop.filePath(u"raw.ba_"_s));
    // The first eight bytes are width and height, four bytes each with the high byte first; the
    // rest unpacks to four bytes a pixel. fromHex skips the spaces.
    EXPECT_EQ(raw.first(8) + uncompress(raw.sliced(8)),
              QByteArray::fromHex("00000002 00000001 ff102030 ff102030"));
    EXPECT_EQ(QImage(desktop.filePath(u"snapshot2024-03-05_0907_0.jpg"_s)).size(), QSize(320, 240));
}

TEST(Snapshot, TheBackgroundColourHoldsAnAlpha) {
    // Six digits leave the alpha at 0, so 0x00ff00 gives an entirely empty pixel and not green.
    // Without b_color the ground is opaque black.
    const std::pair<QString, QByteArray> cases[] = {{u"b_color=0x00ff00"_s, "00000000"},
                                                    {u"b_color=0xff00ff00"_s, "ff00ff00"},
                                                    {{}, "ff000000"}};
    for (const auto& [colour, pixel] : cases) {
        Game game;
        game.play(u"[snapshot fn=raw format=ba_ width=1 height=1 %1][s]"_s.arg(colour));
        const QByteArray raw = readFile(QDir(game.host.folders().desktop).filePath(u"raw.ba_"_s));
        EXPECT_EQ(uncompress(raw.sliced(8)).toHex(), pixel) << colour.toStdString();
    }
}

} // namespace
} // namespace kv
