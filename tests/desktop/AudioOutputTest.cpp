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

QByteArray samples() {
    return QByteArray(reinterpret_cast<const char*>(&kFrame), sizeof kFrame).repeated(kFrames);
}

// Returns how many milliseconds it took.
double playThrough(const char* driver) {
    qputenv("SDL_AUDIODRIVER", driver);
    DesktopHost host({});
    FrameLoop loop(host);
    Mixer mixer(loop);
    bool ended = false;
    const SoundChannel channel(mixer, Sound::fromSamples(samples()), {}, 1,
                               {.onEnd = [&](const auto&) { ended = true; }});
    EXPECT_TRUE(runUntil([&] { return ended; }));
    return host.now();
}

TEST(AudioOutput, HandsEverySampleToTheDevice) {
    const QTemporaryDir folder;
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(folder.filePath(u"out"_s)));
    playThrough("disk");
    EXPECT_TRUE(readFile(folder.filePath(u"out"_s)).contains(samples()));
}

TEST(AudioOutput, KeepsTimeWithoutADevice) {
    EXPECT_GE(playThrough("none"), msecsOf(kFrames));
}

} // namespace
} // namespace kv
