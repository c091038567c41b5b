#pragma once

// The heartbeat of one engine: frames, timers, pseudo-threads and results from workers, all on the
// display thread. A frame runs only when something has a use for it, and the host is asked to wake
// us only then; an idle game costs nothing.
//
// A frame dispatches, on the loop itself and in this order: advanceTimelines, (pseudo-threads take
// their steps), enterFrame, exitFrame, render. Listening to any of the first three keeps frames
// coming, so listen only while there is work. Listening to render does not.

#include "runtime/loop/EventDispatcher.h"
#include "runtime/loop/Lifetime.h"

#include <exception>
#include <map>
#include <optional>
#include <vector>

namespace kv {

class Host;
class PseudoThread;
class Timer;

namespace events {
inline constexpr EventType advanceTimelines = "advanceTimelines";
inline constexpr EventType enterFrame = "enterFrame";
inline constexpr EventType exitFrame = "exitFrame";
inline constexpr EventType render = "render";
inline constexpr EventType uncaughtError = "uncaughtError";
} // namespace events

// Something was thrown that nothing caught. Prevent the default to mark it as handled; otherwise
// it goes to the host's log.
struct UncaughtErrorEvent : Event {
    explicit UncaughtErrorEvent(const std::exception& failure)
        : Event(events::uncaughtError, false, true), failure(failure) {}

    const std::exception& failure;
};

// What work on another thread came to.
template <typename T>
struct Outcome {
    // The result, or what the work threw, thrown again.
    T take() {
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*value);
    }

    std::optional<T> value;
    std::exception_ptr failure;
};

class FrameLoop : public EventDispatcher {
public:
    explicit FrameLoop(Host& host);
    ~FrameLoop() override;

    Host& host() const { return host_; }
    double now() const;

    double frameRate() const { return frameRate_; }
    void setFrameRate(double framesPerSecond);
    // Asks for one more frame; before render, the current one will do.
    void requestRender();
    // Lets frames follow each other without waiting for their tick, until the first timer of the
    // game's pace or a frame listener that outlives its step, or until switched off. Start-up is
    // many frames with nothing to show.
    void setHurried(bool hurried);

    // The pseudo-thread whose step is running, if any.
    PseudoThread* currentThread() const { return current_; }

    // Every way in from the host goes through this: what `action` throws becomes an uncaught error.
    void guarded(const std::function<void()>& action);
    void reportUncaught(const std::exception& failure);
    // `action` made fit to hand to the host: guarded, and dropped once the loop is gone.
    template <typename Action>
    auto callback(Action action) {
        return lifetime_.guard([this, action = std::move(action)](auto&&... arguments) {
            guarded([&] { action(std::forward<decltype(arguments)>(arguments)...); });
        });
    }
    // Runs `action` as soon as the current frame or event is over.
    void post(std::function<void()> action);

    // Runs `work` on a worker and hands `done` its Outcome between frames. The work must own what
    // it reads and touch nothing of the engine.
    template <typename Work, typename Done>
    void runInBackground(Work work, Done done) {
        auto outcome = std::make_shared<Outcome<std::invoke_result_t<Work>>>();
        startWork(
            [outcome, work = std::move(work)] {
                try {
                    outcome->value.emplace(work());
                } catch (const std::exception&) {
                    outcome->failure = std::current_exception();
                }
            },
            [outcome, done = std::move(done)] { done(std::move(*outcome)); });
    }

private:
    friend class PseudoThread;
    friend class Timer;

    void listenerAdded(EventType type) override;
    void startWork(std::function<void()> work, std::function<void()> done);
    bool wantsFrame() const;
    double nextFrameTime() const;
    void scheduleWake();
    void wake();
    void fireTimers();
    void runFrame();
    void stepThreads();

    Host& host_;
    double frameRate_ = 30;
    std::optional<double> lastFrame_;
    std::optional<double> wakeTime_;
    bool awake_ = false;
    bool hurried_ = false;
    bool renderRequested_ = false;

    std::vector<std::function<void()>> posted_;
    std::multimap<double, Timer*> timers_;
    std::vector<PseudoThread*> threads_; // in stepping order: children before their parent
    PseudoThread* current_ = nullptr;
    // What waits for a worker lives here, so that it is never destroyed on the worker's thread.
    std::map<std::uint64_t, std::function<void()>> completions_;
    std::uint64_t lastWork_ = 0;
    Lifetime lifetime_;
};

} // namespace kv
