/*
 * Decodes freshly encoded tones and handmade byte strings, and checks length, pitch, level,
 * seeking and the refusal of damaged input. The tone rises by 400 Hz with each second, so the
 * pitch tells which part of a sound was read.
 */
#include "assets/MP3ByteArray2Sound.h"
#include "assets/MP3Parser.h"
#include "assets/OggLib.h"
#include "runtime/audio/Mp3.h"
#include "runtime/movie/Movie.h"
#include "support/Media.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Reads everything from the given frame to the end in one call, which must fill the buffer
// exactly. Without an offset no seek is made, so a new reader's starting place is tested too.
std::vector<AudioFrame> framesOf(const Sound& sound, qint64 from = 0) {
    std::vector<AudioFrame> frames(sound.frames() - from);
    const std::unique_ptr<SoundReader> reader = sound.open();
    if (from > 0)
        reader->seek(from);
    EXPECT_EQ(reader->read(frames), frames.size());
    return frames;
}

TEST(Decoders, KeepLengthPitchAndLevelAndSeekToTheSample) {
    const std::pair<QString, int> cases[] = {{u"ogg"_s, 44100},
                                             {u"ogg"_s, 11025},
                                             {u"mp3"_s, 44100},
                                             {u"mp3"_s, 48000},
                                             {u"mp3"_s, 22050}};
    for (const auto& [format, rate] : cases) {
        SCOPED_TRACE(format.toStdString() + std::to_string(rate));
        const QByteArray file = ffmpeg(risingTone(6, rate), format);
        const SoundPtr sound = format == u"ogg" ? OggLib::getSound(file) : decodeMp3(file);
        EXPECT_FALSE(sound->isDecoded());
        // The length is counted at the output rate, whatever the rate of the file.
        ASSERT_EQ(sound->frames(), 6 * kSampleRate);
        const std::vector<AudioFrame> all = framesOf(*sound);
        // The second that starts at frame kSampleRate is the tone's second one, hence 2 * 400 =
        // 800 Hz.
        const std::span second = std::span(all).subspan(kSampleRate, kSampleRate);
        EXPECT_NEAR(pitchOf(second), 800, 3);
        EXPECT_NEAR(levelOf(second), 0.5, 0.03);

        // A seek must give the same samples as reading through from the start, both close to the
        // beginning and far into the file.
        for (const qint64 from : {3, 200'003}) {
            const std::vector<AudioFrame> rest = framesOf(*sound, from);
            EXPECT_TRUE(std::ranges::equal(rest, std::span(all).subspan(from), [](auto a, auto b) {
                return std::abs(a.left - b.left) < 1e-5;
            })) << from;
        }
    }
}

TEST(OggLib, RepeatsFramesAndWritesEveryPreDecodedForm) {
    const QByteArray file = ffmpeg(risingTone(1, 22050), u"ogg"_s);
    for (const std::uint32_t kind : {0, 1, 2, 3, 7}) {
        QByteArray oggo;
        const SoundPtr sound = OggLib::getSound(file, &oggo, OggLib::Kind(kind));
        // The form's number leads the data as four bytes, lowest first.
        EXPECT_EQ(oggo.left(4), char(kind) + QByteArray(3, 0));
        // Forms 0 and 7 hold the whole decoded second: 8 bytes for each frame after the 4 of the
        // header.
        EXPECT_EQ(oggo.size() == 4 + 8 * kSampleRate, kind == 0 || kind == 7);
        EXPECT_EQ(OggLib::getOggoSound(oggo)->samples(), sound->samples());
    }
    const std::vector<AudioFrame> frames = framesOf(*OggLib::getSound(file));
    // Samples lie on a 16-bit grid, and at half the output rate each one fills two frames: 10 and
    // 11 are equal, 12 is the next.
    const float sample = std::round(frames[10].left * 32767) / 32767;
    EXPECT_EQ(frames[10], (AudioFrame{sample, sample}));
    EXPECT_EQ(frames[10], frames[11]);
    EXPECT_NE(frames[11], frames[12]);
}

TEST(OggLib, RefusesWhatItCannotPlay) {
    const QByteArray good = ffmpeg(risingTone(8), u"ogg"_s);
    const auto failure = [](const QByteArray& bytes) {
        return failureOf([&] { OggLib::getSound(bytes); });
    };
    EXPECT_EQ(failure(ffmpeg(risingTone(1, 48000), u"ogg"_s)), u"Bad sample rate:48000"_s);
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("noise"), ffmpeg(risingTone(1) + u"-ac 6"_s, u"ogg"_s),
          good.chopped(100), QByteArray(good).replace(good.size() / 2, 3, "bad")})
        EXPECT_EQ(failure(bytes), u"Bad audio format"_s);
    // Bytes that follow the last Ogg page do no harm; a null string means that nothing was thrown.
    EXPECT_TRUE(failure(good + "TAG a note").isNull());
    EXPECT_THROW(OggLib::getOggoSound(QByteArray::fromHex("01000000 ffff")), Error);
    EXPECT_THROW(decodeMp3(QByteArray(5000, 'x')), Error);
}

TEST(MP3Converter, WrapsTheFramesInAMovieAndNeverReadsPastTheEnd) {
    // A frame is 4 + 413 = 417 bytes. The tag's size is written in 7-bit bytes, so 02 01 means 2 *
    // 128 + 1 = 257; with the 10-byte header, the first frame starts at 267. The filler of FF
    // bytes looks like frame starts and must be skipped.
    const QByteArray frame = QByteArray::fromHex("fffb9000") + QByteArray(413, 0);
    const QByteArray mp3 = "ID3" + QByteArray::fromHex("040000 00000201") +
                           QByteArray(257, '\xFF') + frame.repeated(100) + frame.left(50);
    EXPECT_EQ(MP3Parser(mp3).swfFormatByte(), 47);
    const MoviePtr movie = readMovie(MP3ByteArray2Sound::buildMovie(mp3));
    const MovieSound* sound = movie->soundBySymbol(u"SoundClass"_s);
    ASSERT_TRUE(sound);
    // 100 frames of 1152 samples; the 50 bytes of an unfinished frame at the end are dropped.
    EXPECT_EQ(sound->sampleCount, 115200u);
    EXPECT_EQ(sound->data, frame.repeated(100));

    // One whole frame is not enough until the 4 header bytes of the next one follow it.
    for (qsizetype size = 0; size < 267 + 417 + 4; ++size)
        EXPECT_THROW(MP3ByteArray2Sound::loadBytes(QByteArray(mp3.constData(), size)), Error);
}

} // namespace
} // namespace kv
