/*
 * Measures how soon sounds are heard, what they cost in memory and mixing, and how well video
 * keeps up with its sound. ffmpeg makes the material from generated noise and test pictures. The
 * latency and video figures use a real host that counts the frames of sound passing to its device,
 * while mixing runs on a test host whose time is advanced by hand.
 */
#include "Bench.h"
#include "assets/Gateway.h"
#include "assets/OggLib.h"
#include "core/Files.h"
#include "desktop/DesktopHost.h"
#include "runtime/audio/Mp3.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "sound/NetStreamMng.h"
#include "support/Media.h"
#include "support/TestHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

#include <malloc.h>
#include <sys/resource.h>

namespace kv {
namespace {

constexpr int kSilenceMsecs = 200;
constexpr double kMegabyte = 1 << 20;

// Counts the frames of sound that have reached the device.
struct ListeningHost : DesktopHost {
    ListeningHost() : DesktopHost({}) {}

    void playAudio(AudioCallback callback) override {
        // A null callback goes on as it is; wrapped, it would look like one that can be called.
        if (!callback)
            return DesktopHost::playAudio(nullptr);
        // The count comes after the callback has filled the buffer. A buffer that ends in silence
        // is not counted, so `heard` stays at 0 until a sound is under way.
        DesktopHost::playAudio([this, callback](std::span<AudioFrame> out) {
            callback(out);
            if (out.back() != AudioFrame())
                heard += std::ssize(out);
        });
    }

    // Atomic, since the audio callback may add to it on another thread while the benchmark reads
    // it.
    std::atomic<qint64> heard = 0;
};

QString music(int seconds) {
    // Noise, so that what is heard differs from silence from the start. The space at the end lets
    // callers append further arguments.
    return u"-f lavfi -i anoisesrc=d=%1:c=pink:r=44100 -ac 2 "_s.arg(seconds);
}

double heapInUse() {
    // Large blocks are mapped apart from the arenas and counted in hblkhd; without it big buffers
    // would be missed.
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / kMegabyte;
}

// The system adds a child's time here once it has ended and been waited for, so read this after
// the child is done.
double childrensProcessorTime() {
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

KV_BENCH(soundTracks) {
    const QTemporaryDir folder;
    for (const QString& format : {u"ogg"_s, u"mp3"_s}) {
        const std::string name = "3-minute " + format.toStdString();
        const QString path = folder.filePath(format);
        replaceFile(path, ffmpeg(music(180), format));
        // Captures by value, because it runs in the background.
        const auto load = [=] {
            return format == u"ogg" ? OggLib::getSound(readFile(path)) : decodeMp3(readFile(path));
        };

        ListeningHost host;
        FrameLoop loop(host);
        Mixer mixer(loop);
        // The order matters: the first pass meets a mixer that has played nothing yet, the second
        // one that has just played.
        for (const char* device : {"closed", "open"}) {
            std::optional<SoundChannel> channel;
            // The channel of the pass before has been destroyed; this lets its last sound run out.
            // Counted after the reset, it would end the wait below at once.
            QThread::msleep(kSilenceMsecs);
            host.heard = 0;
            const double start = host.now();
            double busy = 0;
            mixer.prepare();
            loop.runInBackground(load, [&](Outcome<SoundPtr> sound) {
                const double before = host.now();
                channel.emplace(mixer, sound.take(), Passage(), 1);
                busy = host.now() - before;
            });
            // Events are handled here because the main thread runs no event loop of its own while
            // it waits.
            for (; host.heard == 0; QThread::usleep(200))
                QCoreApplication::processEvents();
            report.absolute("Until a " + name + " sounds, the device being " + device,
                            host.now() - start, 50, "ms");
            report.absolute("Starting it holds the display thread for", busy, 5, "ms");
        }

        const double before = heapInUse();
        std::vector<SoundPtr> cache(10);
        std::ranges::generate(cache, load);
        // Three minutes of plain 16-bit stereo take 180 x 44,100 x 4 bytes, almost 32 MB, so the
        // limit holds only if the cache keeps sounds about as small as their files.
        report.ratio("Ten of them in the cache, against their files", heapInUse() - before,
                     10 * double(QFileInfo(path).size()) / kMegabyte, 1.5, "MB");
    }
}

KV_BENCH(soundMixing) {
    TestHost host;
    FrameLoop loop(host);
    Mixer mixer(loop);
    const SoundPtr sound = decodeMp3(ffmpeg(music(4), u"mp3"_s));
    std::deque<SoundChannel> channels;
    // Looped from the start, the four seconds of sound last through all the rounds.
    while (channels.size() < 16)
        channels.emplace_back(mixer, sound, Passage{.loopStart = 0}, 0.05);
    // Milliseconds of work for 1000 ms of sound, divided by 10, are a percentage: 8 ms make 0.8 %.
    report.absolute("Mixing 16 channels", timeOf([&] { host.advance(1000); }) / 10, 1, "% core");
}

KV_BENCH(video) {
    constexpr int kSeconds = 10, kRate = 30;
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"film.mp4"_s);
    replaceFile(path, ffmpeg(u"-f lavfi -i testsrc2=s=1280x720:r=30:d=%1 "_s.arg(kSeconds) +
                                 music(kSeconds) + u"-c:v libx264 -preset veryfast -b:v 4M"_s,
                             u"mp4"_s));
    // Read after the film has been made, so that encoding it is not in the baseline.
    const double childrenBefore = childrensProcessorTime();
    QProcess::execute(u"ffmpeg"_s,
                      u"-v error -i %1 -pix_fmt bgra -f null -"_s.arg(path).split(u' '));
    const double baseline = childrensProcessorTime() - childrenBefore;

    ListeningHost host;
    FrameLoop loop(host);
    const auto stage = std::make_shared<Stage>(loop);
    const auto surface = std::make_shared<Bitmap>();
    stage->setSize({1280, 720});
    stage->addChild(surface);
    const RunFacts facts;
    const Table sys;
    Gateway gateway(loop, facts, sys, {});
    replaceFile(folder.filePath(u"c"_s), "<c><search><path dir='.'/></search></c>");
    gateway.setWorkPath(folder.path());
    gateway.loadConfig(folder.filePath(u"c"_s), [&] { gateway.setSearchPath(); });
    Mixer mixer(loop);
    NetStreamMng player({gateway, mixer, {}});

    QEventLoop events;
    int shown = 0;
    double furthest = 0;
    // This counts our own process and not its children, so ffmpeg's work stays out of it.
    const double before = processorTime();
    player.play({.fn = u"film"_s,
                 .ext = EXT_MOVLOADER,
                 .onStop = [&] { events.quit(); },
                 .onPicture =
                     [&](QImage picture) {
                         surface->setImage(std::move(picture));
                         // Picture 30 is due at 30 x 1000 / 30 = 1000 ms, and is compared with the
                         // milliseconds of sound heard so far. The largest distance either way is
                         // kept.
                         furthest = std::max(
                             furthest, std::abs(msecsOf(host.heard) - shown++ * 1000.0 / kRate));
                     }});
    events.exec();
    report.ratio("720p video on the stage, against ffmpeg decoding it", processorTime() - before,
                 baseline, 1.5);
    // 10 seconds at 30 a second should show 300 pictures.
    report.absolute("Pictures dropped", kSeconds * kRate - shown, 0, "");
    report.absolute("Furthest that a picture is from its sound", furthest, 1000.0 / kRate, "ms");
}

} // namespace
} // namespace kv
