/*
 * Runs work in steps and turns what each step chose into the thread's next state. takeTurn()
 * passes the next step to execute(), which clears the old choices, runs the step so that it can
 * make new ones, and has settle() read them. Between turns an event runs its handler at once
 * through stepNow(), while timers and interrupts leave a step for a later turn through
 * resumeWith().
 */
#include "runtime/loop/PseudoThread.h"

#include "core/Error.h"
#include "runtime/loop/FrameLoop.h"

#include <algorithm>

namespace kv {

void Ending::reach() {
    if (!std::exchange(reached_, true))
        dispatch(events::complete);
}

// A sleep that ends with neither a timeout nor a next step resumes with an empty one, which arms
// nothing and so ends the thread.
PseudoThread::PseudoThread(FrameLoop& loop)
    : loop_(loop),
      timer_(loop, [this] { resumeWith(choices_.timeout ? choices_.timeout : choices_.next); }) {}

PseudoThread::~PseudoThread() {
    std::erase(loop_.threads_, this);
}

void PseudoThread::start() {
    if (state_ != State::New)
        throw Error(u"The thread has already been started"_s);
    // When no listed thread is current, the search gives the end of the list and this thread goes
    // last.
    loop_.threads_.insert(std::ranges::find(loop_.threads_, loop_.current_), this);
    resumeWith([this] { run(); });
}

void PseudoThread::interrupt() {
    // The mark stays set until settle() next finds the thread waiting and calls this again, which
    // clears it.
    interruptPending_ = !isWaiting();
    if (interruptPending_)
        return;
    if (choices_.interrupted)
        return resumeWith(choices_.interrupted);
    // resumeWith() clears the choices, so the handler is carried into the new step and armed there
    // before the throw.
    resumeWith([this, handler = choices_.error] {
        error(handler);
        throw Error(u"The thread was interrupted"_s);
    });
}

void PseudoThread::stepNow(const Step& step) {
    if (!inStep_ && (state_ == State::Runnable || isWaiting()))
        execute(step);
}

void PseudoThread::event(EventDispatcher& source, EventType type, Listener handler) {
    if (!inStep_)
        return;
    eventWaits_.add(source, type, [this, handler = std::move(handler)](Event& event) {
        stepNow([&] { handler(event); });
    });
}

bool PseudoThread::join(Ending& ending) {
    if (!inStep_ || ending.reached())
        return false;
    // Two joins make 2, and only the second ending brings it to 0. If that happens during this
    // step, the state is still Runnable and execute() settles afterwards.
    ++choices_.joins;
    joinWaits_.add(ending, events::complete, [this](Event&) {
        // Whatever else the thread waits for still holds.
        if (--choices_.joins == 0 && state_ == State::Waiting)
            settle();
    });
    return true;
}

void PseudoThread::disarm() {
    choices_ = {};
    eventWaits_.clear();
    joinWaits_.clear();
    timer_.stop();
}

void PseudoThread::takeTurn() {
    hadTurn_ = true;
    if (state_ == State::Runnable) {
        // Moved out first, since execute() clears the choices and would otherwise destroy the step
        // it is about to run.
        execute(std::exchange(choices_.next, {}));
    } else if (state_ == State::Terminating) {
        std::erase(loop_.threads_, this);
        state_ = State::Terminated;
        loop_.guarded([this] { finalize(); });
        // Comes after finalize(), so joined threads go on only once the clean-up has run.
        ending_.reach();
    }
}

void PseudoThread::execute(const Step& step) {
    PseudoThread* const outer = std::exchange(loop_.current_, this);
    inStep_ = true;
    state_ = State::Runnable;
    disarm();
    try {
        if (step)
            step();
    } catch (const std::exception& failure) {
        // Copied before disarm() drops it with all that the failed step had armed. inStep_ is
        // still true, so the handler can arm events and joins of its own.
        const auto handler = choices_.error;
        disarm();
        if (handler)
            loop_.guarded([&] { handler(failure); });
        else
            loop_.reportUncaught(failure);
    }
    inStep_ = false;
    loop_.current_ = outer;
    settle();
}

// The order of the tests ranks the choices: a sleep first, then a wait or joins, then events,
// which hold the thread only when no next step is named.
void PseudoThread::settle() {
    if (choices_.msecs) {
        state_ = State::TimedWaiting;
        timer_.start(*choices_.msecs);
    } else if (choices_.untilWoken || choices_.joins > 0 ||
               (!choices_.next && !eventWaits_.empty())) {
        state_ = State::Waiting;
    } else {
        state_ = choices_.next ? State::Runnable : State::Terminating;
    }
    if (interruptPending_ && isWaiting())
        interrupt();
    loop_.scheduleWake();
}

void PseudoThread::resumeWith(Step step) {
    disarm();
    choices_.next = std::move(step);
    state_ = State::Runnable;
    loop_.scheduleWake();
}

} // namespace kv
