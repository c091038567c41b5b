#include "Bench.h"
#include "layers/TransitionView.h"
#include "layers/Wipe.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "support/TestHost.h"

#include <cstring>

namespace kv {
namespace {

constexpr QSize kFullHd(1920, 1080);

QImage diagonalRule() {
    QImage rule(kFullHd, QImage::Format_RGB32);
    QLinearGradient gradient({0, 0}, rule.rect().bottomRight());
    gradient.setStops({{0, Qt::black}, {1, Qt::white}});
    QPainter(&rule).fillRect(rule.rect(), gradient);
    return rule;
}

// Whole frames, from the step of the transition to the pixels that the window is given.
KV_BENCH(transition) {
    TestHost host;
    FrameLoop loop(host);
    const auto stage = std::make_shared<Stage>(loop);
    stage->setSize(kFullHd);
    const auto view = std::make_shared<TransitionView>();
    view->resize(kFullHd);
    view->before().fill(Qt::darkCyan);
    view->after().fill(Qt::darkRed);
    stage->addChild(view);

    QImage source = diagonalRule(), copy = source.copy();
    const auto measure = [&](const char* figure, double atMost, const std::function<void()>& step) {
        const auto [frame, copying] = timeBoth(
            [&] {
                step();
                // A transition that stands still repaints nothing, and a wipe mostly repaints a
                // band: this is the whole frame, as the first one is.
                stage->invalidateAll();
                host.frames();
            },
            [&] {
                std::memcpy(copy.bits(), source.constBits(), std::size_t(source.sizeInBytes()));
                keep(copy);
            });
        report.ratio(figure, frame, copying, atMost);
    };
    const auto wiping = [&](bool hardEdge) {
        return [&, wipe = std::make_shared<Wipe>(source, kFullHd, hardEdge, 0.2)] {
            wipe->advanceTo(0.5);
            view->showWipe(wipe);
        };
    };
    measure("A 1080p crossfade frame, against a memcpy", 4, [&] { view->showFade(0.4); });
    measure("A 1080p soft wipe frame, against a memcpy", 6, wiping(false));
    measure("A 1080p hard wipe frame, against a memcpy", 6, wiping(true));
}

} // namespace
} // namespace kv
