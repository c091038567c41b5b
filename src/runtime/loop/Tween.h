#pragma once

// A stretch of time followed frame by frame. It knows nothing of what it animates: onUpdate gets
// the eased fraction and sets whatever it likes. Progress is read from the clock, so a slow frame
// makes a tween coarser, never longer.

#include "runtime/loop/EventDispatcher.h"

#include <QEasingCurve>

namespace kv {

class FrameLoop;

// "Sine.easeIn" and its like; the quintic ease-out for any other name.
QEasingCurve easingByName(QStringView name);

class Tween {
public:
    struct Plan {
        double time = 0; // ms; with none, the tween goes straight to its end
        double delay = 0;
        QEasingCurve ease = QEasingCurve::Linear;
        // Every frame after the delay; the last call gets exactly 1. Each may be empty, and each
        // may stop, restart or destroy the tween.
        std::function<void(double eased)> onUpdate;
        std::function<void()> onComplete;
    };

    explicit Tween(FrameLoop& loop) : loop_(loop) {}
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Replaces what was running. With `elapsed`, takes the plan up that many ms after its start.
    void start(Plan plan, double elapsed = 0);
    // Leaves things where they stand; nothing is called.
    void stop();
    bool running() const { return plan_ != nullptr; }

    // Milliseconds since the start and until the end, the delay included; 0 when not running.
    double elapsed() const;
    double remaining() const;

private:
    void update();

    FrameLoop& loop_;
    std::shared_ptr<const Plan> plan_;
    double start_ = 0;
    Subscription frames_;
};

} // namespace kv
