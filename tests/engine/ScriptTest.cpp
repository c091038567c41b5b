// Plays the scripts under tests/scripts; the README there tells what their comments mean.

#include "core/Files.h"
#include "runtime/loop/Keys.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kv {
namespace {

const QDir kScripts(QString::fromUtf8(KESTOVAR_SOURCE_DIR "/tests/scripts"));

std::vector<QString> allScripts() {
    std::vector<QString> scripts;
    // A name that begins with "_" is no test of its own; it is a helper that Playing hands to the
    // scripts beside it.
    for (QDirIterator files(kScripts.path(), {u"[!_]*.kv"_s}, QDir::Files,
                            QDirIterator::Subdirectories);
         files.hasNext();)
        scripts.push_back(kScripts.relativeFilePath(files.next()));
    // QDirIterator promises no order, so sorting keeps the order of the tests the same everywhere.
    std::ranges::sort(scripts);
    return scripts;
}

// The part after the last "+" is looked up by trying each code until keyName() gives that name:
// "ctrl+a" searches for "a" and sets ctrl. A name that no code has ends as 256.
std::pair<unsigned, Modifiers> keyNamed(const QString& name) {
    const QString bare = name.section(u'+', -1);
    unsigned code = 0;
    while (code < 256 && keyName({code, code}) != bare)
        ++code;
    return {code, {name.contains(u"alt+"), name.contains(u"ctrl+"), name.contains(u"shift+")}};
}

// All the work is done in the constructor: it prepares the files, plays the script to its first
// stop and then follows the comments from top to bottom.
class Playing {
public:
    Playing(const QDir& folder, const QString& script) {
        for (const QFileInfo& file : folder.entryInfoList(QDir::Files))
            if (file.fileName().startsWith(u'_') || file.suffix() != u"kv")
                game_.addFile(file.fileName(), readFile(file.filePath()));
        for (const QString& colour : {u"red"_s, u"blue"_s})
            game_.addPicture(colour, {320, 240}, QColor(colour));
        game_.addPicture(u"green"_s, {320, 240}, Qt::green);
        game_.addPicture(u"patch"_s, {40, 20}, Qt::white);

        // "key" stands before "keydown" among the words, yet "; keydown: a" is read rightly: after
        // "key" the pattern needs a colon, a space or the end of the line, so it goes back and
        // tries the longer word.
        static const QRegularExpression comment(
            uR"((?m); (expect|error|pixel|config|click|rightclick|wheel|key|keydown|keyup|pass|restart)(?::? (.*))?$)"_s);
        // Configuration and modules have to be there before play(), so they are gathered in passes
        // of their own, wherever in the script they stand.
        for (const QRegularExpressionMatch& match : comment.globalMatch(script))
            if (match.captured(1) == u"config")
                game_.config += match.captured(2);
        static const QRegularExpression module(uR"(\[loadplugin fn=(plg\w+|_notice))"_s);
        for (const QRegularExpressionMatch& match : module.globalMatch(script))
            game_.addModule(match.captured(1));
        game_.play(script);
        for (const QRegularExpressionMatch& match : comment.globalMatch(script)) {
            SCOPED_TRACE(match.captured().toStdString());
            follow(match.captured(1), match.captured(2));
        }
        checkTraces();
        if (!expectsError_) {
            EXPECT_EQ(game_.errors(), QString());
        }
    }

private:
    // The expected words are emptied as they are compared, so each batch covers only what was
    // traced since the last check.
    void checkTraces() {
        EXPECT_EQ(game_.traces(), std::exchange(expected_, {}).join(u' '))
            << game_.errors().toStdString();
    }

    void follow(const QString& word, const QString& rest) {
        // A missing or non-numeric part counts as 0, so "wheel: 3" gives (3, 0).
        const auto number = [&](int index) { return rest.section(u' ', index, index).toInt(); };
        if (word == u"expect") {
            expected_ += rest;
        } else if (word == u"error") {
            // The report also quotes the script around the halt, and with it this comment, so only
            // the halting error's own position and message may answer.
            expectsError_ = true;
            const QString halt = game_.halt();
            EXPECT_TRUE(!halt.isEmpty() && halt.contains(rest))
                << "halted by: " << halt.toStdString() << "\nlog: " << game_.errors().toStdString();
        } else if (word == u"pixel") {
            // name() leaves out the alpha and writes small letters, so a check reads like "pixel:
            // 10 20 ff0000".
            EXPECT_EQ(QColor(game_.host.window().pixel(number(0), number(1))).name(),
                      u'#' + rest.section(u' ', 2));
        } else if (word != u"config") {
            // An action first settles the expectations above it. An "expect" must therefore stand
            // before the action that follows its traces.
            checkTraces();
            act(word, rest, QPointF(number(0), number(1)));
        }
    }

    void act(const QString& word, const QString& rest, QPointF numbers) {
        TestWindow& window = game_.host.window();
        const auto [code, modifiers] = keyNamed(rest);
        // Returns before settle(), so no more than the given time passes.
        if (word == u"pass")
            return game_.host.advance(numbers.x());
        if (word == u"restart")
            game_.start();
        else if (word.endsWith(u"click"))
            window.click(numbers, word == u"click" ? MouseButton::Left : MouseButton::Right);
        else if (word == u"wheel")
            window.wheel(int(numbers.x()));
        if (word == u"key" || word == u"keydown")
            window.keyDown(code, modifiers);
        if (word == u"key" || word == u"keyup")
            window.keyUp(code, modifiers);
        game_.settle();
    }

    Game game_;
    QStringList expected_;
    bool expectsError_ = false;
};

struct Scripts : testing::TestWithParam<QString> {};

TEST_P(Scripts, Play) {
    const QFileInfo file(kScripts.filePath(GetParam()));
    // Each part between the separators gets a game of its own, and nothing carries over from one
    // to the next.
    for (const QString& script : decodeUtf8(readFile(file.filePath())).split(u"; ---\n"_s)) {
        SCOPED_TRACE(script.section(u'\n', 0, 0).toStdString());
        const Playing playing(file.dir(), script);
    }
}

// An error check holds only for the error that halted the script: neither for a script that runs
// off its end, whose report quotes the check itself, nor for one that halts for another reason.
TEST(ScriptChecks, ErrorIsTheHalt) {
    for (const QString& script : {
             u"[let name=r text=1]\t; error: [let] cast【float】は未定義です"_s,
             u"[event key=a del=true]\n; error: [event] fn/label/callとdelは同時指定できません"_s,
             u"; error: [let] cast【float】は未定義です\n[jump label=*nowhere]"_s,
         }) {
        SCOPED_TRACE(script.toStdString());
        // The macro demands exactly one failure, so the other checks in Playing have to stay quiet
        // for these scripts.
        EXPECT_NONFATAL_FAILURE(Playing(kScripts, script), "halted by:");
    }
}

// GoogleTest allows only letters, digits and underscores here: "a/b-c.kv" becomes "a_b_c". Two
// scripts whose names differ only in such signs would clash.
INSTANTIATE_TEST_SUITE_P(, Scripts, testing::ValuesIn(allScripts()), [](const auto& info) {
    return info.param.chopped(3).replace(QRegularExpression(u"\\W"_s), u"_"_s).toStdString();
});

} // namespace
} // namespace kv
