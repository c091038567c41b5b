/*
 * Keeps a running timer as one entry in the loop's map, keyed by due time, and remembers its place
 * so that it can be removed.
 */
#include "runtime/loop/Timer.h"

#include "runtime/loop/FrameLoop.h"

namespace kv {

Timer::Timer(FrameLoop& loop, std::function<void()> onFire, Pace pace)
    : loop_(loop), onFire_(std::move(onFire)), pace_(pace) {}

void Timer::start(double msecs) {
    if (slot_)
        loop_.timers_.erase(*slot_);
    // The comparison also turns NaN into 1 ms.
    slot_ = loop_.timers_.emplace(loop_.now() + (msecs >= 1 ? msecs : 1), this);
    if (pace_ == Pace::Game)
        loop_.hurried_ = false;
    loop_.scheduleWake();
}

void Timer::stop() {
    if (!slot_)
        return;
    loop_.timers_.erase(*slot_);
    slot_.reset();
    loop_.scheduleWake();
}

void Timer::fire() {
    // Cleared before the callback, which may start the timer again.
    stop();
    // A copy, since the callback may destroy the timer.
    const auto onFire = onFire_;
    onFire();
}

} // namespace kv
