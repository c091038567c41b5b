#pragma once

#include "core/Table.h"
#include "runtime/loop/PseudoThread.h"

#include <map>

namespace kv {

// What is to happen when an event arrives while the script waits.
struct Registration {
    // `fn`, `label`, `call`, `arg` and whatever else [jump] or [call] is to get.
    Table hArg;
    // Takes the event, in place of firing the registration at once.
    std::function<void(Event&, const Registration&)> fnc = {};
    // Firing calls this, in place of jumping or calling.
    Step breakout = {};
};

using RegistrationPtr = std::shared_ptr<const Registration>;

// Registrations by target and type. A target is not kept alive, and its entries go with it.
class EventTable {
public:
    struct Entry {
        EventDispatcher::Handle target;
        EventType type;
        RegistrationPtr latest;
        std::map<QString, RegistrationPtr> hMerge; // by key name
    };

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(const EventDispatcher& target, EventType type) const;

    void add(EventDispatcher& target, EventType type, const RegistrationPtr& registration);
    void remove(const EventDispatcher& target, EventType type);
    void removeName(const EventDispatcher& target, EventType type, const QString& name);
    void removeBreakouts();

private:
    std::vector<Entry> entries_;
};

} // namespace kv
