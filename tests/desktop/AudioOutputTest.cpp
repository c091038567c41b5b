/*
 * Sets SDL's audio driver through the environment and plays a known pattern of samples through a
 * real host, loop, mixer and channel. With the disk driver, what the device was given lands in a
 * file, which is then searched for the pattern; with no driver, only the time taken is checked.
 */
#include "core/Files.h"
#include "desktop/DesktopHost.h"
#include "desktop/RunUntil.h"
#include "runtime/audio/SoundChannel.h"
#include "runtime/loop/FrameLoop.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

constexpr AudioFrame kFrame{0.25f, -0.5f};
constexpr qint64 kFrames = kSampleRate / 5;

// The raw bytes of a fifth of a second of identical frames, used both as the sound to play and as
// the run to look for in the output.
QByteArray samples() {
    return QByteArray(reinterpret_cast<const char*>(&kFrame), sizeof kFrame).repeated(kFrames);
}

// Returns how many milliseconds it took.
double playThrough(const char* driver, const SoundPtr& sound = Sound::fromSamples(samples()),
                   const Passage& passage = {}) {
    // Set before the host and mixer are built, because SDL reads the variable when its audio
    // starts.
    qputenv("SDL_AUDIODRIVER", driver);
    DesktopHost host({});
    FrameLoop loop(host);
    Mixer mixer(loop);
    bool ended = false;
    const SoundChannel channel(mixer, sound, passage, 1,
                               {.onEnd = [&](const auto&) { ended = true; }});
    EXPECT_TRUE(runUntil([&] { return ended; }));
    return host.now();
}

// Too long to be held decoded, so the host's workers decode it while the device's thread takes it.
class LongSound final : public SoundReader {
public:
    static constexpr qint64 kFrames = 10 * kSampleRate;

    std::size_t read(std::span<AudioFrame> out) override {
        std::ranges::fill(out, kFrame);
        return out.size();
    }
    // Every frame is the same, so a position need not be kept.
    void seek(qint64) override {}
};

TEST(AudioOutput, HandsEverySampleToTheDevice) {
    const QTemporaryDir folder;
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(folder.filePath(u"out"_s)));
    playThrough("disk");
    EXPECT_TRUE(readFile(folder.filePath(u"out"_s)).contains(samples()));
}

TEST(AudioOutput, StreamsALongSoundThroughTheWorkers) {
    const SoundPtr sound =
        Sound::fromDecoder(LongSound::kFrames, [] { return std::make_unique<LongSound>(); });
    ASSERT_FALSE(sound->isDecoded());
    const QTemporaryDir folder;
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(folder.filePath(u"out"_s)));
    // Starts 9.8 seconds into the ten, so just the last fifth of a second is played, as long as
    // the pattern searched for.
    playThrough("disk", sound, {.start = LongSound::kFrames - kFrames});
    EXPECT_TRUE(readFile(folder.filePath(u"out"_s)).contains(samples()));
}

TEST(AudioOutput, KeepsTimeWithoutADevice) {
    EXPECT_GE(playThrough("none"), msecsOf(kFrames));
}

} // namespace
} // namespace kv
