#pragma once

// The single tweens and zooms that are running. A target can have several, on different properties
// or at different times; the latest is the one that a script waits for or stops. Targets are told
// apart by their names, which pages keep when they are swapped.

#include "Motion.h"
#include "runtime/loop/Tween.h"

#include <list>

namespace kv {

struct Timing {
    double time = 0;
    double delay = 0;
    QEasingCurve ease;
};

// What [wait_tsy] and [stop_tsy] ask for when they cut a tween short.
struct CutShort {
    bool arrive = false;
    bool backlay = false;
};

class TweenTable {
public:
    // Runs when the tween ends, by itself or cut short; not when newer ones have replaced it.
    using Completion = std::function<void(Motion&, CutShort)>;

    explicit TweenTable(FrameLoop& loop) : loop_(loop) {}

    void start(const QString& target, Motion motion, const Timing& timing, Completion completion);
    // Dispatches the complete event when the target's latest tween ends. Null if it has.
    EventDispatcher* completionOf(const QString& target);
    // Stops every tween of the target where it stands, and completes the latest. Does nothing when
    // that has ended.
    void stop(const QString& target, CutShort how);

private:
    struct Running : EventDispatcher {
        Running(FrameLoop& loop, QString target, Motion motion, Completion completion)
            : target(std::move(target)), motion(std::move(motion)),
              completion(std::move(completion)), tween(loop) {}

        QString target;
        Motion motion;
        Completion completion;
        Tween tween;
        bool isLatest = true;
    };
    using Place = std::list<Running>::iterator;

    Place latestOf(const QString& target);
    void complete(Place place, CutShort how);

    FrameLoop& loop_;
    std::list<Running> running_;
};

} // namespace kv
