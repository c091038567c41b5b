/*
 * Builds a typical scene of three layered pictures and measures what it costs when nothing changes
 * and when a small part does. At rest it runs on the desktop host in real time, and processor time
 * is what counts. Repaints run on the test host, where each call changes the stage and then asks
 * for frames.
 */
#include "Bench.h"
#include "desktop/DesktopHost.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "support/TestHost.h"

#include <QEventLoop>

namespace kv {
namespace {

std::shared_ptr<Bitmap> addPicture(Stage& stage, QRect rect, QColor color) {
    // Opaque colours get a format without alpha, translucent ones premultiplied alpha.
    QImage image(rect.size(),
                 color.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    auto bitmap = std::make_shared<Bitmap>(image);
    bitmap->setPosition(rect.topLeft());
    stage.addChild(bitmap);
    return bitmap;
}

// A background, a character and a message window.
std::shared_ptr<Stage> makeScene(FrameLoop& loop) {
    auto stage = std::make_shared<Stage>(loop);
    stage->setSize({1920, 1080});
    addPicture(*stage, {0, 0, 1920, 1080}, Qt::darkCyan);
    addPicture(*stage, {660, 80, 600, 1000}, QColor(250, 200, 180, 240));
    addPicture(*stage, {60, 760, 1800, 280}, QColor(0, 0, 40, 160));
    return stage;
}

void runEventsFor(int msecs) {
    QEventLoop events;
    QTimer::singleShot(msecs, &events, &QEventLoop::quit);
    events.exec();
}

KV_BENCH(stageAtRest) {
    constexpr int kWatched = 2000; // ms
    DesktopHost host({});
    FrameLoop loop(host);
    const auto stage = makeScene(loop);
    // The first painting of the scene falls in this time and stays out of the figure.
    runEventsFor(300);
    const double before = processorTime();
    runEventsFor(kWatched);
    // 4 ms of work in 2000 ms is 0.2 %.
    report.absolute("A still stage: share of one core", (processorTime() - before) / kWatched * 100,
                    0.2, "%");
}

KV_BENCH(stageRepaint) {
    TestHost host;
    FrameLoop loop(host);
    const auto stage = makeScene(loop);
    const auto mover = addPicture(*stage, {0, 800, 32, 32}, QColor(255, 0, 0, 200));
    const auto [moving, full] = timeBoth(
        [&] {
            // Wrapping at 1880 keeps the 32 pixels within the width of 1920, and the step of 7
            // makes each call a real move: from 1876 it goes to 3.
            mover->setX(std::fmod(mover->x() + 7, 1880));
            host.frames();
        },
        [&] {
            stage->invalidateAll();
            host.frames();
        });
    report.ratio("Moving 32 x 32 pixels, against a full 1080p repaint", moving, full, 1.0 / 50);
}

} // namespace
} // namespace kv
