/*
 * Measures the frame rate on every enterFrame event and redraws the figures and graph about once a
 * second. countFrame gathers the frame count and the longest gap between frames, turns them into a
 * rate when the period is over, passes it to show and starts again from zero.
 */
#include "layers/StatsPanel.h"

#include "runtime/loop/FrameLoop.h"

#include <sys/resource.h>

#include <algorithm>

namespace kv {
namespace {

constexpr QRectF kPanel(0, 0, 96, 80);
constexpr QRectF kGraph(3, 53, 90, 24);
constexpr double kBarWidth = 2;
constexpr double kPeriod = 1000;
constexpr QColor kPanelColor(0x10, 0x14, 0x28);
constexpr QColor kInkColor(0x9C, 0xE8, 0xFF);

// On Linux ru_maxrss is in kilobytes, and it is the highest use so far, so this figure never
// falls.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

} // namespace

StatsPanel::StatsPanel(FrameLoop& loop)
    : loop_(loop), figures_(std::make_shared<TextField>(TextField::Style{
                       .fontFamily = u"_typewriter"_s, .size = 11, .color = kInkColor})),
      periodStart_(loop.now()), lastFrame_(periodStart_),
      onFrame_(loop.listen(events::enterFrame, [this](Event&) { countFrame(); })) {
    addChild(figures_);
    show(0);
}

void StatsPanel::countFrame() {
    const double now = loop_.now();
    ++frames_;
    slowest_ = std::max(slowest_, now - std::exchange(lastFrame_, now));
    if (now - periodStart_ < kPeriod)
        return;

    // Divides by the time that really passed: 60 frames in 1200 ms make 50 per second.
    const double rate = frames_ * 1000 / (now - std::exchange(periodStart_, now));
    // Capped at 1 so that a bar cannot rise above the graph.
    history_.push_back(std::min(1.0, rate / loop_.frameRate()));
    // 90 wide at 2 per bar leaves room for 45 entries.
    if (double(history_.size()) * kBarWidth > kGraph.width())
        history_.pop_front();
    show(rate);
    frames_ = 0;
    slowest_ = 0;
}

void StatsPanel::show(double framesPerSecond) {
    figures_->setText(u"FPS: %1 / %2\nMS: %3\nMEM: %4 MB"_s.arg(framesPerSecond, 0, 'f', 0)
                          .arg(loop_.frameRate())
                          .arg(slowest_, 0, 'f', 0)
                          .arg(peakMegabytes(), 0, 'f', 1));
    clearDrawing();
    fillRect(kPanel, kPanelColor);
    double x = kGraph.right() - double(history_.size()) * kBarWidth;
    for (const double fraction : history_) {
        const double height = fraction * kGraph.height();
        fillRect({x, kGraph.bottom() - height, kBarWidth - 1, height}, kInkColor);
        x += kBarWidth;
    }
}

} // namespace kv
