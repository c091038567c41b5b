#include "runtime/loop/FrameLoop.h"

#include "core/Error.h"
#include "core/Number.h"
#include "runtime/loop/Host.h"
#include "runtime/loop/PseudoThread.h"

#include <algorithm>

namespace kv {

namespace {

constexpr EventType kBusyPhases[] = {events::advanceTimelines, events::enterFrame,
                                     events::exitFrame};
constexpr double kSlowestRate = 0.01;
constexpr double kFastestRate = 1000;

} // namespace

FrameLoop::FrameLoop(Host& host) : host_(host) {}

FrameLoop::~FrameLoop() {
    // What these hold may own timers and threads, which must find the loop whole as they go.
    awake_ = true;
    std::exchange(posted_, {});
    std::exchange(completions_, {});
    host_.wakeAt(0, nullptr);
}

double FrameLoop::now() const {
    return host_.now();
}

void FrameLoop::setFrameRate(double framesPerSecond) {
    frameRate_ = std::clamp(framesPerSecond, kSlowestRate, kFastestRate);
    scheduleWake();
}

void FrameLoop::requestRender() {
    if (!std::exchange(renderRequested_, true))
        scheduleWake();
}

void FrameLoop::setHurried(bool hurried) {
    hurried_ = hurried;
    scheduleWake();
}

void FrameLoop::guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& failure) {
        reportUncaught(failure);
    }
}

void FrameLoop::reportUncaught(const std::exception& failure) {
    try {
        if (!dispatch(UncaughtErrorEvent(failure)))
            return;
    } catch (const std::exception& second) {
        host_.log(messageOf(second));
    }
    host_.log(messageOf(failure));
}

void FrameLoop::post(std::function<void()> action) {
    posted_.push_back(std::move(action));
    scheduleWake();
}

void FrameLoop::listenerAdded(EventType) {
    scheduleWake();
}

void FrameLoop::startWork(std::function<void()> work, std::function<void()> done) {
    const std::uint64_t id = ++lastWork_;
    completions_.emplace(id, std::move(done));
    host_.startWork(std::move(work), callback([this, id] { completions_.extract(id).mapped()(); }));
}

bool FrameLoop::wantsFrame() const {
    return renderRequested_ || std::ranges::any_of(threads_, &PseudoThread::isDue) ||
           std::ranges::any_of(kBusyPhases, [this](EventType phase) { return hasListener(phase); });
}

double FrameLoop::nextFrameTime() const {
    return lastFrame_ && !hurried_ ? *lastFrame_ + 1000 / frameRate_ : 0;
}

void FrameLoop::scheduleWake() {
    if (awake_)
        return;
    double time = kInfinity;
    if (!posted_.empty())
        time = 0;
    if (!timers_.empty())
        time = std::min(time, timers_.begin()->first);
    if (wantsFrame())
        time = std::min(time, nextFrameTime());

    const auto wanted = time < kInfinity ? std::optional(time) : std::nullopt;
    if (std::exchange(wakeTime_, wanted) == wanted)
        return;
    if (wanted)
        host_.wakeAt(time, [this] { wake(); });
    else
        host_.wakeAt(0, nullptr);
}

void FrameLoop::wake() {
    wakeTime_.reset();
    awake_ = true;
    for (const auto& action : std::exchange(posted_, {}))
        guarded(action);
    fireTimers();
    // Hurrying ends with the first timeline or frame listener that is still there when a frame
    // is due. One that a step adds and takes away again, as a module that stops its timeline as
    // it loads, has seen no frame, so the order of events is the same either way.
    if (hurried_ && (hasListener(events::advanceTimelines) || hasListener(events::enterFrame)))
        hurried_ = false;
    if (wantsFrame() && now() >= nextFrameTime())
        runFrame();
    awake_ = false;
    scheduleWake();
}

void FrameLoop::fireTimers() {
    // A timer runs for at least a millisecond, so one that restarts itself cannot keep us here.
    const double time = now();
    while (!timers_.empty() && timers_.begin()->first <= time)
        guarded([this] { timers_.begin()->second->fire(); });
}

void FrameLoop::runFrame() {
    // Frames keep to their ticks while they come on time; after a pause the ticks start afresh.
    const double tick = nextFrameTime();
    lastFrame_ = tick > 0 && now() - tick < 1000 / frameRate_ ? tick : now();

    guarded([this] { dispatch(events::advanceTimelines); });
    stepThreads();
    guarded([this] { dispatch(events::enterFrame); });
    guarded([this] { dispatch(events::exitFrame); });
    renderRequested_ = false;
    guarded([this] { dispatch(events::render); });
}

void FrameLoop::stepThreads() {
    // One that starts during this frame takes its first step in the next.
    for (PseudoThread* thread : threads_)
        thread->hadTurn_ = false;
    for (;;) {
        const auto thread = std::ranges::find(threads_, false, &PseudoThread::hadTurn_);
        if (thread == threads_.end())
            return;
        (*thread)->takeTurn();
    }
}

} // namespace kv
