/*
 * Plays scripts with sound tags in a game whose output is recorded, then measures that recording
 * for level, pitch and silence. Times count from the first sound heard, so a test that plays
 * several sounds clears the recording in between. Asking for a time lets the game run that far, so
 * the order of the checks is also the order of events.
 */
#include "Listening.h"
#include "assets/OggLib.h"
#include "engine/Components.h"
#include "runtime/loop/Keys.h"
#include "support/Packing.h"

namespace kv {
namespace {

using testing::HasSubstr;

struct SoundTags : Listening {
    // "short" is held decoded; "long" is decoded as it plays.
    SoundTags() {
        // Static, because the fixture is built anew for each test while encoding is needed only
        // once.
        static const QByteArray brief = ffmpeg(risingTone(3), u"ogg"_s),
                                lengthy = ffmpeg(risingTone(7), u"ogg"_s);
        game.addFile(u"short.ogg"_s, brief);
        game.addFile(u"long.ogg"_s, lengthy);
    }

    // The names of the looping buffers, joined by colons, as the game keeps them among its saved
    // variables.
    QString looping() const { return game.value(u"save:const.kv.bufs_lp_play"_s).toString(); }
};

TEST_F(Listening, EveryKindOfFileSoundsPlainEncipheredOrPacked) {
    const QByteArray mp3 = ffmpeg(risingTone(0.5), u"mp3"_s),
                     ogg = ffmpeg(risingTone(0.5), u"ogg"_s);
    QByteArray oggo;
    OggLib::getSound(ogg, &oggo);
    const std::vector<PackedFile> files{{u"a.mp3"_s, mp3},
                                        {u"b.ogg"_s, ogg},
                                        {u"c.oggo"_s, oggo},
                                        {u"d.m4a"_s, ffmpeg(risingTone(0.5), u"m4a"_s)}};
    const auto expectAllHeard = [&](const QString& names) {
        // Each file name is a single letter, so the string serves as the list of files.
        for (const QChar name : names) {
            game.host.heard->clear();
            game.components().hTag.call(u"playse", {{u"fn", QString(name)}});
            // A second is enough for the half-second tone to end before the next one starts.
            game.host.advance(1000);
            EXPECT_NEAR(levelAt(200), 0.5, 0.04) << name.toLatin1();
            EXPECT_EQ(secondAt(200), 1);
        }
        EXPECT_EQ(game.errors(), u""_s);
    };

    // The enciphered length must agree with the len given in the configuration below.
    for (const PackedFile& file : std::span(files).first(3))
        game.addFile(file.name + u'_', enciphered(game.host, file.bytes, 100));
    game.config = u"<coder len='100'/>"_s;
    for (const unsigned version : {32, 12}) {
        game.host.system.contentVersion = version;
        game.play(u"[s]"_s);
        expectAllHeard(u"abc"_s);
    }

    // The pack brings its own first script, so the game is started from its argument and not with
    // play().
    std::vector<PackedFile> packed = files;
    packed.push_back({u"main.kv"_s, "[s]"});
    game.host.system.arguments = {game.host.addFile(
        u"g.kvbc"_s,
        makePack(game.host, "<c><save_ns name='p'/><first_script fn='main'/></c>", packed))};
    game.start();
    expectAllHeard(u"abcd"_s);
}

TEST_F(SoundTags, ADamagedFileHaltsTheScript) {
    game.addFile(u"bad.mp3"_s, "not a sound");
    game.play(u"[playse fn=bad][trace text=on][s]"_s);
    game.finish();
    EXPECT_THAT(printed(game), HasSubstr("getSndLoader ファイル【bad】ロード処理が失敗しました"));
    // The trace after the failed tag must not run.
    EXPECT_EQ(game.traces(), u""_s);
}

TEST_F(SoundTags, TheLevelIsScriptTimesPlayerTimesGlobal) {
    game.play(uR"(&sys:flash.media.SoundMixer.soundTransform.volume=0.8
		[volume buf=BGM volume=0.5][playbgm fn=long volume=0.5][waitclick]
		[volume buf=BGM volume=2][s])"_s);
    // The tone's own 0.5, times 0.5 for the buffer, 0.5 for the tag and 0.8 for the mixer, is 0.1.
    EXPECT_NEAR(levelAt(200), 0.1, 0.005);
    game.click();
    // The buffer's volume of 2 is held to 1, so the level only doubles.
    EXPECT_NEAR(levelAt(600), 0.2, 0.01);
    EXPECT_LT(largestStep(heard(0, 900)), 0.014) << "the change is ramped";

    game.host.system.version = u"AND 32,0,0,0"_s;
    game.play(u"[s]"_s);
    EXPECT_FLOAT_EQ(game.components().mixer.volume(), 0.8f);
    game.components().stage.dispatch(events::deactivate);
    EXPECT_EQ(game.components().mixer.volume(), 0);
    game.components().stage.dispatch(events::activate);
    EXPECT_FLOAT_EQ(game.components().mixer.volume(), 0.8f);
}

TEST_F(SoundTags, ALoopReturnsWithoutAGapAndNeedsNoFrames) {
    // Both end at 2500: the first counts 500 back from the end of a 3-second file. With the return
    // to 1000, a round lasts 1500 ms, so at 2550 the sound is at 1050, in the tone's second 2.
    for (const QString& play : {u"fn=short end_ms=-500"_s, u"fn=long end_ms=2500"_s}) {
        game.host.heard->clear();
        game.play(u"[playbgm %1 ret_ms=1000][wl][s]"_s.arg(play));
        int frames = 0;
        const Subscription counting =
            game.components().loop.listen(events::render, [&](Event&) { ++frames; });
        EXPECT_EQ(secondAt(2450), 3);
        EXPECT_EQ(secondAt(2550), 2);
        // Copied, because heard() can make the recording grow, and a span would then point into
        // storage that was given up.
        const std::vector<AudioFrame> firstPass(heard(1100, 2400).begin(), heard(1100, 2400).end());
        // 15000 ms are exactly ten rounds, so the samples must be identical.
        EXPECT_TRUE(std::ranges::equal(heard(1100 + 15000, 2400 + 15000), firstPass));
        EXPECT_LE(frames, 1);
        game.stop();
    }
}

TEST_F(SoundTags, EndPointsCutAndTheGameThenSleeps) {
    game.play(u"[playse fn=long end_ms=1500][s]"_s);
    // Levels are taken over 10 ms to either side, so 1480 and 1520 stay clear of the cut at 1500.
    EXPECT_EQ(secondAt(1480), 2);
    EXPECT_EQ(levelAt(1520), 0);
    game.finish();
    EXPECT_TRUE(game.host.isAsleep());
    EXPECT_FALSE(game.host.holdsAudioDevice());

    // Points beyond the sound or far out of range must still let it end, or the game would never
    // sleep.
    for (const QString& odd : {u"end_ms=9000"_s, u"ret_ms=1e300"_s, u"end_ms=-1e300"_s}) {
        game.play(u"[playbgm fn=short %1][s]"_s.arg(odd));
        game.finish();
        EXPECT_TRUE(game.host.isAsleep()) << odd.toStdString();
    }
}

TEST_F(SoundTags, AFadeIsLinearAndWaitedFor) {
    game.play(u"[playbgm fn=long][fadeoutbgm time=1000 delay=500][wb][trace text=on][s]"_s);
    // A buffer leaves the looping list when its fade-out begins, not when it ends.
    EXPECT_EQ(looping(), u""_s);
    // The delay of 500 and the fade of 1000 are both waited for.
    EXPECT_NEAR(timeToTrace(), 1500, 100);
    for (const auto& [time, level] :
         {std::pair{400, 0.5}, {800, 0.375}, {1300, 0.125}, {1700, 0.0}})
        EXPECT_NEAR(levelAt(time), level, 0.025) << time;
}

TEST_F(SoundTags, WaitsEndWithTheSoundOrAtAClick) {
    game.play(uR"([playse fn=short][ws][trace text=played]
		[playse fn=long][ws canskip=true][trace text=skipped]
		[playbgm fn=long][fadeoutbgm time=9000][wb canskip=true][trace text=cut]
		[wb][wf][ws buf=none][trace text=idle][s])"_s);
    EXPECT_NEAR(timeToTrace(), 3000, 100);
    game.host.advance(500);
    game.click();
    // Reading the traces empties them, so "played" is not found here again.
    EXPECT_EQ(game.traces(), u"skipped"_s);
    game.key(keys::space);
    EXPECT_EQ(game.traces(), u"cut idle"_s);
    // Skipping a wait also stops the sound that was waited for.
    EXPECT_EQ(levelAt(4000), 0);
}

TEST_F(SoundTags, BuffersKeepTheLoopingListAndCanBeExchanged) {
    game.play(uR"([playbgm fn=long][playse fn=short buf=SE2 loop=true volume=0]
		[playse fn=short loop=true volume=0][stopse][playse fn=long buf=X join=false][stopse buf=X]
		[xchgbuf buf=BGM buf2=SE2][waitclick][stopbgm][waitclick][stop_allse][playse][s])"_s);
    // SE and X were stopped and are gone; the exchange swaps two looping buffers, so both names
    // stay.
    EXPECT_EQ(looping(), u"BGM:SE2"_s);
    game.click();
    // Only the silent effect, now in BGM, was stopped by stopbgm.
    EXPECT_NEAR(levelAt(900), 0.5, 0.02) << "the music is now in SE2";
    game.click();
    EXPECT_EQ(levelAt(1500), 0);
    EXPECT_EQ(looping(), u""_s);
    EXPECT_THAT(printed(game), HasSubstr("[playse] fnは必須です(buf=SE)"));
}

TEST_F(SoundTags, AButtonsSoundIsLoadedAheadAndPlaysInItsOwnBuffer) {
    game.addPicture(u"b"_s, {90, 30}, Qt::red);
    game.play(u"[add_lay layer=t class=txt][lay layer=t visible=true][volume buf=SYS volume=0.5]"
              "[button page=fore pic=b left=0 top=0 label=*hit clickse=short][s]\n*hit\n[s]"_s);
    game.finish();
    // With the file gone, the click can only play what was loaded along with the button.
    ASSERT_TRUE(QFile::remove(game.host.folders().application + u"/files/short.ogg"_s));
    game.click({10, 10});
    EXPECT_NEAR(levelAt(200), 0.25, 0.02) << printed(game);
}

TEST_F(SoundTags, AHeldSkipKeySilencesEffectsButNotMusic) {
    game.play(
        u"[wait time=500 canskip=false][playse fn=short loop=true][playbgm fn=long volume=0.5][s]"_s);
    // The second press without a release stands for a key that is held.
    game.host.window().keyDown(keys::control);
    game.host.window().keyDown(keys::control);
    game.host.advance(600);
    // 0.5 * 0.5 is the music alone; the effect adds nothing, yet stays in the looping list.
    EXPECT_NEAR(levelAt(500), 0.25, 0.02);
    EXPECT_EQ(looping(), u"SE:BGM"_s);
}

} // namespace
} // namespace kv
