/*
 * Keeps what should happen for a pair of target and event type, at most one entry per pair. Adding
 * sets the entry's latest registration and files it by key name; removal works by pair, by name or
 * by breakout. Between calls `latest` is never null, provided that add() is given a registration.
 */
#include "engine/EventTable.h"

#include <algorithm>

namespace kv {

namespace {

auto matching(const EventDispatcher& target, EventType type) {
    return [&target, type](const EventTable::Entry& entry) {
        return entry.type == type && entry.target.get() == &target;
    };
}

} // namespace

// The pointer leads into the vector, so adding or removing entries may invalidate it.
const EventTable::Entry* EventTable::find(const EventDispatcher& target, EventType type) const {
    const auto entry = std::ranges::find_if(entries_, matching(target, type));
    return entry == entries_.end() ? nullptr : &*entry;
}

void EventTable::add(EventDispatcher& target, EventType type, const RegistrationPtr& registration) {
    std::erase_if(entries_, [](const Entry& entry) { return !entry.target.get(); });
    auto entry = std::ranges::find_if(entries_, matching(target, type));
    if (entry == entries_.end())
        entry = entries_.insert(entry, {target.handle(), type});
    entry->latest = registration;
    // Adding keys "a", "a" and "b" leaves two names, with the second "a" in place of the first and
    // "b" as latest.
    entry->hMerge[registration->hArg.text(u"key")] = registration;
}

void EventTable::remove(const EventDispatcher& target, EventType type) {
    std::erase_if(entries_, matching(target, type));
}

void EventTable::removeName(const EventDispatcher& target, EventType type, const QString& name) {
    const auto entry = std::ranges::find_if(entries_, matching(target, type));
    if (entry != entries_.end())
        entry->hMerge.erase(name);
}

void EventTable::removeBreakouts() {
    for (Entry& entry : entries_) {
        std::erase_if(entry.hMerge, [](const auto& named) { return bool(named.second->breakout); });
        // The first remaining name in key order takes over from a breakout; with none left, the
        // null marks the entry for removal below.
        if (entry.latest->breakout)
            entry.latest = entry.hMerge.empty() ? nullptr : entry.hMerge.begin()->second;
    }
    std::erase_if(entries_, [](const Entry& entry) { return !entry.latest; });
}

} // namespace kv
