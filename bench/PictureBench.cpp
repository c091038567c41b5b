/*
 * Loads a large PNG through the asset classes while a frame loop runs, and reports the longest gap
 * between two frames. Decoding that held up the display thread would show as one long gap.
 */
#include "Bench.h"
#include "assets/Gateway.h"
#include "assets/LoadMng.h"
#include "core/Files.h"
#include "desktop/DesktopHost.h"

#include <QEventLoop>

namespace kv {
namespace {

KV_BENCH(pictureDecoding) {
    const QTemporaryDir folder;
    replaceFile(folder.filePath(u"config.kvprj"_s), "<c><search><path dir='m'/></search></c>");
    QDir(folder.path()).mkdir(u"m"_s);
    QImage picture(3840, 2160, QImage::Format_RGB32);
    // Noise compresses badly, which keeps the decoder busy. The mask makes each pixel opaque and
    // leaves the upper four bits of each colour random.
    std::generate_n(reinterpret_cast<QRgb*>(picture.bits()), picture.sizeInBytes() / 4,
                    [random = std::minstd_rand()]() mutable { return random() | 0xFFF0F0F0; });
    const QString path = folder.filePath(u"m/large.png"_s);
    picture.save(path, "png", 80);

    DesktopHost host({.applicationFolder = folder.path()});
    FrameLoop loop(host);
    const RunFacts facts;
    const Table sys;
    Gateway gateway(loop, facts, sys, {});
    gateway.loadConfig(u"app:/config.kvprj"_s, [&] { gateway.setSearchPath(); });

    QEventLoop events;
    double last = host.now(), longest = 0;
    bool loaded = false;
    const Subscription frames = loop.listen(events::enterFrame, [&](Event&) {
        const double now = host.now();
        // exchange hands back the previous frame's time while storing this one.
        longest = std::max(longest, now - std::exchange(last, now));
        // Quitting waits for a frame after the load, so that the gap in which the load ended is
        // measured too.
        if (loaded)
            events.quit();
    });
    LoadMng group(gateway);
    const DisplayObjectPtr kept = group.getDoc(u"large"_s, [&](DisplayObject&) { loaded = true; });
    group.start();
    events.exec();
    // At 60 frames a second the usual is 16.7 ms, and the limit 20.8 ms.
    report.ratio("The longest frame while a 4K picture loads, against the usual", longest,
                 1000 / loop.frameRate(), 1.25);
}

} // namespace
} // namespace kv
