// The README's first game, typed in as its reader would: the files as they stand there, and the
// pictures that it says to copy from the demo.

#include "core/Files.h"
#include "core/Text.h"
#include "engine/Components.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kv {
namespace {

const QString kSource = QString::fromUtf8(KESTOVAR_SOURCE_DIR);

// The first fenced block after `after`, or the whole match of `pattern` there.
QString firstAfter(const QString& text, const QString& after, const QString& pattern) {
    const qsizetype from = text.indexOf(after);
    EXPECT_GE(from, 0) << after.toStdString();
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text, from);
    EXPECT_TRUE(match.hasMatch()) << pattern.toStdString();
    return match.captured(1);
}

struct FirstGame {
    explicit FirstGame(bool withMarks) {
        const QString readme = decodeUtf8(readFile(kSource + u"/README.md"_s));
        const QString block = u"(?s)```[a-z]*\\n(.*?)```"_s;
        game.host.addFile(u"config.kvprj"_s,
                          firstAfter(readme, u"hello/config.kvprj"_s, block).toUtf8());
        game.host.addFile(u"script/main.kv"_s,
                          firstAfter(readme, u"hello/script/main.kv"_s, block).toUtf8());
        const QString folder = firstAfter(readme, u"mkdir hello/"_s,
                                          uR"(cp demo/pictures/break\*\.png hello/(\w+)/)"_s);
        for (const QString& mark : {u"breakline"_s, u"breakpage"_s})
            if (withMarks)
                game.host.addFile(u"%1/%2.png"_s.arg(folder, mark),
                                  readFile(u"%1/demo/pictures/%2.png"_s.arg(kSource, mark)));
            else
                game.host.addFile(folder + u"/other.txt"_s, {});
        game.start();
        game.finish(); // the text types itself
    }

    QString waitsAt() const { return game.components().state.lastTokens(1); }

    Game game;
};

TEST(FirstGame, FillsItsWindowShowsItsBreakMarksAndPlaysToItsEnd) {
    FirstGame typedIn(true);
    Game& game = typedIn.game;
    ASSERT_EQ(game.errors(), QString());
    EXPECT_EQ(typedIn.waitsAt(), u"[l]"_s);

    // No frame of another colour round the text.
    const QImage screen = game.host.window().picture();
    ASSERT_EQ(screen.size(), QSize(800, 450));
    for (const QPoint corner : {QPoint(2, 2), QPoint(797, 447), QPoint(400, 440)})
        EXPECT_EQ(screen.pixel(corner) & 0xffffff, 0x203040u) << corner.x() << ',' << corner.y();

    // The same page without the marks' pictures would not tell the reader to click.
    FirstGame unmarked(false);
    EXPECT_EQ(unmarked.waitsAt(), u"[l]"_s);
    EXPECT_NE(unmarked.game.host.window().picture(), screen);

    game.click();
    game.finish();
    EXPECT_EQ(typedIn.waitsAt(), u"[s]"_s);
    EXPECT_EQ(game.errors(), QString());
}

} // namespace
} // namespace kv
