#pragma once

// Work that must wait, written as steps. The loop gives each runnable pseudo-thread one step a
// frame, and during its step the thread chooses what comes after: a step for the next frame, events
// to wait for, a sleep, a join. The choices are cleared as each step begins, so every step arms
// afresh what it waits for; one that arms nothing ends the thread.
//
// Waits only hold back the next step; they do not name it. So next(a) with sleep(500) runs `a` half
// a second from now, while next(a) with event(...) alone runs `a` on the next frame unless the
// event comes first. To wait for events only, name no next step.

#include "runtime/loop/EventListenerMng.h"
#include "runtime/loop/Timer.h"

#include <exception>

namespace kv {

using Step = std::function<void()>;

// The end of something that pseudo-threads can join: another thread, a group of loads, a download.
class Ending : public EventDispatcher {
public:
    bool reached() const { return reached_; }
    void reach();

private:
    bool reached_ = false;
};

class PseudoThread {
public:
    // Error reports show these numbers.
    enum class State { New, Runnable, Waiting, TimedWaiting, Terminating, Terminated };

    explicit PseudoThread(FrameLoop& loop);
    PseudoThread(const PseudoThread&) = delete;
    PseudoThread& operator=(const PseudoThread&) = delete;
    // Ends the thread where it stands, without its clean-up step. Not from within its own step.
    virtual ~PseudoThread();

    // run() follows on the next frame. Started within another thread's step, this becomes its child
    // and takes its steps before it.
    void start();
    State state() const { return state_; }
    bool inStep() const { return inStep_; }
    Ending& ending() { return ending_; }

    // Ends the current wait; the step named by interrupted() follows on the next frame. Without
    // one, the error handler gets an Error. A thread that is not waiting notices at its next wait.
    void interrupt();
    // Drops whatever the thread waits for and runs `step` at once, as its step. Does nothing unless
    // the thread is alive and between steps.
    void stepNow(const Step& step);

    // The choices. They count only when made during this thread's step.

    void next(Step step) { choices_.next = std::move(step); }
    // The first event to arrive cancels the rest; its handler is the thread's next step and runs at
    // once, inside the dispatch.
    void event(EventDispatcher& source, EventType type, Listener handler);
    void sleep(double msecs) { choices_.msecs = msecs; }
    // Holds back the next step for good, or for `msecs`, after which timeout() names the step.
    void wait() { choices_.untilWoken = true; }
    void wait(double msecs) { sleep(msecs); }
    void timeout(Step step) { choices_.timeout = std::move(step); }
    // Holds back the next step until every ending joined is reached. False if this one already is.
    bool join(Ending& ending);
    void interrupted(Step step) { choices_.interrupted = std::move(step); }
    // Runs, as a step, when the rest of this step throws. Without a handler the failure is an
    // uncaught error and ends the thread.
    void error(std::function<void(const std::exception&)> handler) {
        choices_.error = std::move(handler);
    }
    // Takes back every choice made so far in this step.
    void disarm();

protected:
    virtual void run() = 0;
    // The clean-up step, on the frame after the last.
    virtual void finalize() {}

private:
    friend class FrameLoop;

    struct Choices {
        Step next, timeout, interrupted;
        std::function<void(const std::exception&)> error;
        std::optional<double> msecs;
        bool untilWoken = false;
        int joins = 0;
    };

    bool isDue() const { return state_ == State::Runnable || state_ == State::Terminating; }
    bool isWaiting() const { return state_ == State::Waiting || state_ == State::TimedWaiting; }
    void takeTurn();
    void execute(const Step& step);
    void settle();
    void resumeWith(Step step);

    FrameLoop& loop_;
    State state_ = State::New;
    Choices choices_;
    EventListenerMng eventWaits_;
    EventListenerMng joinWaits_;
    Timer timer_;
    Ending ending_;
    bool inStep_ = false;
    bool hadTurn_ = true;
    bool interruptPending_ = false;
};

} // namespace kv
