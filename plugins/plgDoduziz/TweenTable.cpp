/*
 * Keeps the running tweens in a list, whose iterators stay valid while other entries come and go,
 * so that a tween's callbacks can hold the place of their own entry. A new tween takes the latest
 * mark from older ones of its target and removes those it leaves with nothing to move. A tween
 * that runs out and one that is cut short both finish in complete().
 */
#include "TweenTable.h"

#include <algorithm>

namespace kv {

void TweenTable::start(const QString& target, Motion motion, const Timing& timing,
                       Completion completion) {
    std::erase_if(running_, [&](Running& older) {
        if (older.target != target)
            return false;
        older.isLatest = false;
        // A delay of 300 leaves alone an older tween with 200 remaining. A delay of 0 counts as
        // overlapping whatever remains.
        const bool overlaps = timing.delay < older.tween.remaining() || timing.delay == 0;
        return overlaps && older.motion.yieldTo(motion) && older.motion.isEmpty();
    });

    const Place place =
        running_.emplace(running_.end(), loop_, target, std::move(motion), std::move(completion));
    place->tween.start({.time = timing.time,
                        .delay = timing.delay,
                        .ease = timing.ease,
                        .onUpdate = [place](double eased) { place->motion.moveTo(eased); },
                        .onComplete = [this, place] { complete(place, {}); }});
}

TweenTable::Place TweenTable::latestOf(const QString& target) {
    return std::ranges::find_if(
        running_, [&](const Running& one) { return one.isLatest && one.target == target; });
}

EventDispatcher* TweenTable::completionOf(const QString& target) {
    const Place latest = latestOf(target);
    return latest == running_.end() ? nullptr : &*latest;
}

void TweenTable::stop(const QString& target, CutShort how) {
    const Place latest = latestOf(target);
    if (latest == running_.end())
        return;
    std::erase_if(running_,
                  [&](const Running& one) { return !one.isLatest && one.target == target; });
    complete(latest, how);
}

void TweenTable::complete(Place place, CutShort how) {
    // Out of the table first: what follows can throw, or start other tweens.
    std::list<Running> ended;
    // Splicing moves the node itself, so place stays valid and the entry lives until this method
    // returns.
    ended.splice(ended.end(), running_, place);
    place->completion(place->motion, how);
    place->dispatch(events::complete);
}

} // namespace kv
