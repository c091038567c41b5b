/*
 * Plays films and streamed music through script tags and compares what is heard with what the
 * window shows. The film changes both its colour and its pitch each second, so either one tells
 * the position and the two together show whether picture and sound agree. The fixture adds a film
 * layer before each script and clears the recording, so times start anew with each play.
 */
#include "Listening.h"
#include "assets/LoadMng.h"
#include "engine/Components.h"
#include "layers/BaseRecord.h"
#include "layers/MovLayer.h"
#include "support/Packing.h"

namespace kv {
namespace {

using testing::HasSubstr;

// Red, green and blue for a second each, to the rising tone.
QByteArray film(const QString& extension, const QString& options = {}) {
    // The colours are computed from the time T: red below 1, green from 1 to 2, blue from 2 on.
    // The commas inside the functions are escaped, since a bare comma would end the filter.
    return ffmpeg(
        u"-f lavfi -i color=s=176x144:r=30:d=3,format=gbrp,geq=r=255*lt(T\\,1):g=255*eq(floor(T)\\,1):b=255*gte(T\\,2) "_s +
            risingTone(3) + u"-pix_fmt yuv420p "_s + options,
        extension);
}

struct Streams : Listening {
    Streams() {
        static const QByteArray mp4 = film(u"mp4"_s);
        game.addFile(u"film.mp4"_s, mp4);
    }

    void play(const QString& script) {
        game.host.heard->clear();
        game.play(u"[add_lay layer=v class=mov][lay layer=v visible=true]"_s + script + u"[s]"_s);
    }

    // Which second of the film a pixel belongs to; 0 for none.
    static int secondOf(QRgb pixel) {
        // The threshold of 220 leaves room for what lossy coding does to a full colour.
        return qRed(pixel) > 220 ? 1 : qGreen(pixel) > 220 ? 2 : qBlue(pixel) > 220 ? 3 : 0;
    }
    int shown(int x = 160, int y = 120) { return secondOf(game.host.window().pixel(x, y)); }
    std::pair<int, int> heardAndShownAt(double time) {
        // The sound is asked first, because that lets time pass; only then does the window show
        // the picture of that moment.
        const int second = secondAt(time);
        return {second, shown()};
    }
    MovLayer& page() {
        // The cast throws if the layer is not a film layer, so a test cannot go on with a wrong
        // one.
        return dynamic_cast<MovLayer&>(game.components().trans->layers().find(u"v"_s)->fore());
    }
};

TEST_F(Streams, EveryKindOfFilePlaysWithItsPictureOnItsSound) {
    const QByteArray flv = film(u"flv"_s, u"-c:v libx264 -c:a aac"_s);
    game.addFile(u"a.flv"_s, film(u"flv"_s));
    game.addFile(u"b.flv_"_s, enciphered(game.host, flv, 1000));
    game.addFile(u"c.mov"_s, film(u"mov"_s));
    game.addFile(u"d.3gp"_s, film(u"3gp"_s, u"-c:a aac -ar 32000"_s));
    game.host.web[u"http://h/e.f4v_"_s] = enciphered(game.host, film(u"f4v"_s), 1000);
    game.config = u"<coder len='1000'/>"_s;
    for (const QString& fn : {u"film"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"http://h/e.f4v_"_s}) {
        SCOPED_TRACE(fn.toStdString());
        play(u"[lay layer=v fn=%1][wv][trace text=over]"_s.arg(fn));
        // The two times lie on either side of the change at 1000.
        EXPECT_EQ(heardAndShownAt(930), std::pair(1, 1));
        EXPECT_EQ(heardAndShownAt(1080), std::pair(2, 2));
        EXPECT_NEAR(levelAt(1500), 0.5, 0.04);

        QImage snapshot(320, 240, QImage::Format_RGB32);
        snapshot.fill(Qt::black);
        page().draw(snapshot);
        // A film whose path ends in an underscore is left out of a snapshot, which then stays
        // black; others show their second colour, green.
        EXPECT_EQ(secondOf(snapshot.pixel(5, 5)), page().path().endsWith(u'_') ? 0 : 2);

        // About 1510 ms have been played by now, so what remains is roughly half of the three
        // seconds.
        EXPECT_NEAR(timeToTrace(), 1550, 120);
        game.finish();
        EXPECT_TRUE(game.host.isAsleep());
        EXPECT_EQ(game.errors(), u""_s);
    }
}

TEST_F(Streams, AVideoIsPausedSoughtLoopedAndSkipped) {
    play(uR"([lay layer=v fn=film loop=true volume=0.5][wv canskip=false][waitclick]
		[pausevideo][seekvideo offset=2.5][waitclick][toggle_pausevideo][wv][trace text=skipped])"_s);
    // A looping film that cannot be skipped is not waited for, so the script is already at its
    // waitclick and one click reaches the pause.
    EXPECT_NEAR(levelAt(500), 0.25, 0.02);
    EXPECT_EQ(heardAndShownAt(2930), std::pair(3, 3));
    EXPECT_EQ(heardAndShownAt(3060), std::pair(1, 1));
    // 7060 is two rounds of 3000 and another 1060, in the second colour.
    EXPECT_EQ(heardAndShownAt(7060), std::pair(2, 2));
    game.click();
    game.finish();
    EXPECT_TRUE(game.host.isAsleep());
    // Seeking while paused shows the new picture, although nothing plays.
    EXPECT_EQ(shown(), 3);

    game.host.heard->clear();
    game.click();
    // Play resumes at 2500, so 430 is at 2930, and 560 has wrapped round to 60.
    EXPECT_EQ(heardAndShownAt(430), std::pair(3, 3));
    EXPECT_EQ(heardAndShownAt(560), std::pair(1, 1));
    game.click();
    EXPECT_EQ(game.traces(), u"skipped"_s);
    // Skipping the wait takes the picture away as well.
    EXPECT_EQ(shown(), 0);
}

TEST_F(Streams, StoppingAllSoundSilencesAVideoForTheRestOfItsPlay) {
    play(uR"([lay layer=v fn=film][waitclick][stop_allse][waitclick][seekvideo offset=2][wv]
		[trace text=over][lay layer=v fn=film])"_s);
    EXPECT_NEAR(levelAt(500), 0.5, 0.04);
    game.click();
    EXPECT_EQ(levelAt(900), 0);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(levelAt(1500), 0);
    EXPECT_EQ(shown(), 2);
    game.click();
    EXPECT_EQ(levelAt(1800), 0);
    EXPECT_EQ(shown(), 3);
    // The seek to 2 came at about 1510 and left one second to play, so the film ends near 2520.
    EXPECT_NEAR(timeToTrace(), 2520 - 1800, 120);
    // The silence belonged to that play alone: the film set anew is heard again.
    EXPECT_NEAR(levelAt(3000), 0.5, 0.04);
}

TEST_F(Streams, ARecordRestartsTheVideoInItsPlace) {
    play(u"[lay layer=v fn=film width=100 height=50 scale_y=2 left=20 top=30 volume=0.5]"_s);
    game.host.advance(1500);
    const QString before = page().dump();
    // The height of 50 and the scale of 2 are recorded as a height of 100, with the scale back at
    // 1.
    EXPECT_THAT(before.toStdString(), HasSubstr("l:20 t:30 fn:film w:100 h:100 lp:false vol:0.5"));
    // The size is recorded once, as the width and the height, and not again in the scale.
    ByteWriter pageRecord;
    page().recordAMF(pageRecord);
    ByteReader in(pageRecord.bytes());
    const BaseRecord base = BaseRecord::read(in);
    // Skips the text that stands between the common part and the size.
    in.readText();
    EXPECT_EQ(std::tuple(base.scaleX, base.scaleY, in.readU32(), in.readU32()),
              std::tuple(1, 1, 100u, 100u));
    Table records;
    Trans& trans = *game.components().trans;
    trans.recordAMF({}, records);
    // The layer is cleared first, so that what is seen afterwards must come from the records.
    game.components().hTag.call(u"clear_lay", {{u"layer", u"v"}});
    trans.checkAMF(records);
    LoadMng group(game.components().gateway);
    trans.playbackAMF(group, records);
    game.host.advance(200);
    EXPECT_EQ(page().dump(), before);
    // The film starts over in red. It covers 20 to 120 across and 30 to 130 down, so two points
    // just inside its corners show it and x = 122 does not.
    EXPECT_EQ(std::tuple(shown(21, 31), shown(118, 128), shown(122, 128)), std::tuple(1, 1, 0));
}

TEST_F(Streams, AnErrorIsTracedAndEndsTheWait) {
    // With the index moved to the front, the first third of the file can still be opened and
    // breaks off later.
    const QByteArray whole = film(u"mp4"_s, u"-movflags +faststart"_s);
    game.addFile(u"cut.mp4"_s, whole.left(whole.size() / 3));
    game.addFile(u"list.mp4"_s, "ffconcat version 1.0\nfile film.mp4\n");
    const std::pair<QString, const char*> cases[] = {
        {u"cut"_s, "[lay fn="},
        {u"list"_s, "異常なファイルです:app:/files/list.mp4"},
        {u"http://h/gone.flv_"_s, "us http://h/gone.flv_ err:404"},
        {u"app-storage:/../app/files/film.mp4"_s, "SECURITY_ERROR"}};
    for (const auto& [fn, message] : cases) {
        // Even with loop=true, the error must end the wait, or the trace would never come.
        play(u"[lay layer=v fn=%1 loop=true][wv][trace text=on]"_s.arg(fn));
        game.finish();
        EXPECT_THAT(printed(game), HasSubstr(message));
        EXPECT_EQ(game.traces(), u"on"_s) << fn.toStdString();
    }

    play(u"[add_lay layer=g class=grp][seekvideo][wv layer=g]"_s);
    EXPECT_THAT(printed(game), HasSubstr("[wv] gはMovLayerではありません"));
    game.host.mediaBackEnd = u"absent.so"_s;
    play(u"[lay layer=v fn=film]"_s);
    EXPECT_THAT(printed(game), HasSubstr("ライブラリを読み込めないため、【film】"));
}

TEST_F(Streams, StreamedMusicLoopsWithoutAGapFadesAndEnds) {
    game.addFile(u"tune.m4a"_s, ffmpeg(risingTone(2), u"m4a"_s));
    for (const int ret : {0, 1000}) {
        play(u"[playbgm fn=tune ret_ms=%1]"_s.arg(ret));
        EXPECT_EQ(secondAt(1980), 2);
        // The end at 2000 leads back to 0 or to 1000, so 20 ms later the tone is in its first or
        // second second.
        EXPECT_EQ(secondAt(2020), 1 + ret / 1000);
        // Windows of 5 ms across the seam would show even a short gap as a drop in level.
        for (double time = 1970; time < 2030; time += 5)
            EXPECT_GT(levelOf(heard(time, time + 5)), 0.44) << ret << ' ' << time;
        game.stop();
    }

    play(u"[playse fn=tune end_ms=-500][fadese volume=0.5 time=200][ws][trace text=over]"_s);
    // The fade goes to 0.5, which halves the tone's level of 0.5.
    EXPECT_NEAR(levelAt(600), 0.25, 0.02);
    EXPECT_NEAR(timeToTrace(), 900, 60);
    EXPECT_EQ(secondAt(1455), 2);
    EXPECT_EQ(levelAt(1485), 0);
}

} // namespace
} // namespace kv
