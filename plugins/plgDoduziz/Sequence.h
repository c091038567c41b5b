#pragma once

// Motions that run one after another, and can be paused, repeated and reversed. Every step has a
// clock of its own, which starts with the sequence and keeps its reading while the step stands
// still. Sequences and single tweens take no notice of each other.

#include "TweenTable.h"

namespace kv {

class Sequence {
public:
    static constexpr double kForever = -1;

    explicit Sequence(FrameLoop& loop) : loop_(loop) {}

    // The step's delay counts from the end of the one before. It moves from the next start on.
    void push(Motion motion, const Timing& timing, double delayEnd);

    // Every step goes on from where its clock stands.
    void start();
    void stop();
    void pause();
    void resume();
    // From the start values, once more.
    void replay();
    // Backwards, once more.
    void yoyo();

    bool isRunning() const;
    bool isPaused() const { return paused_; }

    bool repeats = false;
    double repeatLimit = 0;
    int repeatCount = 0;
    bool snapToClosest = false; // from the next start on

private:
    struct Step {
        Step(FrameLoop& loop, Motion motion, Timing timing, double delayEnd)
            : motion(std::move(motion)), timing(std::move(timing)), delayEnd(delayEnd),
              tween(loop) {}

        double end() const { return timing.delay + timing.time + delayEnd; }

        Motion motion;
        Timing timing; // its delay is from the start of the sequence
        double delayEnd;
        Tween tween;
        double clock = 0;
        bool frozen = false;
        bool arrived = false;
    };

    void run(Step& step);
    void halt(bool freeze);
    void startAgain();

    FrameLoop& loop_;
    std::list<Step> steps_;
    bool paused_ = false;
    bool snapping_ = false;
};

} // namespace kv
