/*
 * Gives each step its own tween and starts them all together, with delays counted from the start
 * of the sequence, so that the steps move one after another. A step's clock says how far into its
 * tween to begin: halt() saves it, run() hands it back and startAgain() sets it to zero for a new
 * round. The tween that ends last may set off that round through replay().
 */
#include "Sequence.h"

#include <algorithm>

namespace kv {

void Sequence::push(Motion motion, const Timing& timing, double delayEnd) {
    const double previousEnd = steps_.empty() ? 0 : steps_.back().end();
    // After a step that ends at 700, a delay of 100 is stored as 800.
    steps_.emplace_back(loop_, std::move(motion), timing, delayEnd).timing.delay += previousEnd;
}

void Sequence::start() {
    stop();
    paused_ = false;
    snapping_ = snapToClosest;
    for (Step& step : steps_) {
        step.arrived = false;
        run(step);
    }
}

void Sequence::run(Step& step) {
    // The tween spans the rest at the step's end too, so the easing is done here.
    const auto update = [this, &step](double) {
        if (step.arrived)
            return;
        const Timing& timing = step.timing;
        const double moved = step.tween.elapsed() - timing.delay;
        // A step with no time counts as arrived once its delay is over, so the division isn't
        // reached with 0.
        step.arrived = moved >= timing.time;
        step.motion.moveTo(step.arrived ? 1 : timing.ease.valueForProgress(moved / timing.time),
                           snapping_);
    };
    const auto end = [this, &step] {
        step.clock = step.end();
        if (!isRunning() && repeats && (repeatCount < repeatLimit || repeatLimit == kForever))
            replay();
    };
    step.tween.start({.time = step.timing.time + step.delayEnd,
                      .delay = step.timing.delay,
                      .onUpdate = update,
                      .onComplete = end},
                     step.clock);
}

void Sequence::halt(bool freeze) {
    for (Step& step : steps_) {
        // Must be read before the tween stops. A second pause keeps the marks of the first, when
        // no tween runs any more.
        step.frozen = freeze && (step.frozen || step.tween.running());
        if (step.tween.running())
            step.clock = step.tween.elapsed();
        step.tween.stop();
    }
}

void Sequence::stop() {
    halt(false);
}

void Sequence::pause() {
    halt(true);
    paused_ = true;
}

void Sequence::resume() {
    paused_ = false;
    for (Step& step : steps_) {
        if (std::exchange(step.frozen, false))
            run(step);
    }
}

void Sequence::replay() {
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step)
        step->motion.rewind();
    startAgain();
}

void Sequence::yoyo() {
    std::vector<double> starts;
    for (const Step& step : steps_)
        starts.push_back(step.timing.delay);
    steps_.reverse();
    // Start times stay with the places, not the steps: of delays 0 and 500, the step that was last
    // now gets 0.
    auto start = starts.begin();
    for (Step& step : steps_) {
        step.timing.delay = *start++;
        step.motion.reverse();
    }
    startAgain();
}

void Sequence::startAgain() {
    stop();
    for (Step& step : steps_)
        step.clock = 0;
    // Added as a double, so that the sum can't overflow an int.
    repeatCount = toInt32(repeatCount + 1.0);
    start();
}

bool Sequence::isRunning() const {
    return std::ranges::any_of(steps_, [](const Step& step) { return step.tween.running(); });
}

} // namespace kv
