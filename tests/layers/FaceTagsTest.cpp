/*
 * Runs scripts that show a small generated movie as a face of a layer and checks the tags that
 * stop it, play it and wait for it. `play` wraps a script fragment in the tags that put the movie
 * on the fore page, and frame numbers come back as traces. The square's place differs from frame
 * to frame, so a pixel also tells which one is drawn.
 */
#include "support/Game.h"
#include "support/MovieWriter.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct FaceTags : testing::Test {
    // A square that moves 10 pixels on each of 20 frames.
    FaceTags() {
        MovieWriter movie;
        movie.shape(1, {0, 200, 10, 10}, Qt::red).put(1, 1).frame();
        // Frame n puts the square at x = 10n - 10, so frame 5 covers 40 to 49, where a test looks
        // for red at 45.
        for (int frame = 2; frame <= 20; ++frame)
            movie.label("f" + QByteArray::number(frame)).move(1, {10 * frame - 10, 0}).frame();
        game.addFile(u"walk.swf"_s, movie.file());
        game.addFile(u"old.swf"_s, movie.file(true));
        game.addFile(u"torn.swf"_s, movie.file().left(60));
        game.addPicture(u"body"_s, {320, 240}, Qt::blue);
    }

    // The movie is a face that a transition brought to the fore. "@" names it, "?" traces its
    // frame.
    void play(QString script) {
        // Must come before "@" is replaced, as the text put in for "?" contains one. Face 0 is the
        // body and face 1 the movie.
        script.replace(u'?', u"[let_face_frame @ name=n][trace text=&n]"_s);
        game.play(
            u"[add_lay layer=a class=grp][lay layer=a page=back fn=body face=walk visible=true]"
            "[trans]%1[s]"_s.arg(script.replace(u'@', u"layer=a face_no=1"_s)));
    }

    Game game;
};

TEST_F(FaceTags, DriveAndWaitForAMovie) {
    // A label wins over a frame, hence 5 and not 9, and a frame far past the end, 1e300, comes to
    // the last one, 20.
    play(u"[let_face_totalframes @ name=n][trace text=&n][wa @ canskip=false]?"
         "[stop_face @ label=f5 frame=9]?[wa @ canskip=false][waitclick]"
         "[play_face @ frame=2][wa @ arrive=true]?[wa @]"
         "[play_face @ frame=1e300]?[play_face @ frame=0][wa @][wait time=500]?"_s);
    game.host.advance(1000);
    EXPECT_EQ(game.traces(), u"20 20 5"_s);
    EXPECT_EQ(game.host.window().pixel(45, 205), qRgb(255, 0, 0));

    game.click();
    game.click();
    EXPECT_EQ(game.traces(), u"20 20"_s);
    game.host.window().click();
    game.host.advance(1000);
    // Skipped without arrive=true, the movie must stay near its start through the 500 ms wait.
    EXPECT_LT(game.traces().toInt(), 5);
    EXPECT_EQ(game.errors(), QString());
}

TEST_F(FaceTags, NameWhatIsWrong) {
    const std::pair<QString, QString> cases[] = {
        {u"[play_face @ label=none]"_s, u"フレームラベル【none】"_s},
        {u"[lay layer=a fn=old][stop_face layer=a]"_s, u"[stop_face] face_no【0】は現行の"_s},
        {u"[lay layer=a fn=torn]"_s, u"torn.swf】ロード処理が失敗しました"_s},
    };
    for (const auto& [script, message] : cases) {
        play(script);
        EXPECT_TRUE(game.errors().contains(message)) << qPrintable(game.errors());
    }
}

} // namespace
} // namespace kv
