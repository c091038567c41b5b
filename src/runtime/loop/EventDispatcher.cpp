/*
 * Carries an event through lists of listeners: inwards from the outermost ancestor, to the target,
 * then back out if it bubbles. A dispatcher shares its list with its running dispatches, while
 * subscriptions and handles refer to it weakly, so objects may vanish midway. A record leaves the
 * list when its subscription is reset or its dispatcher dies, and its removed flag tells a
 * dispatch that already picked it to pass over it.
 */
#include "runtime/loop/EventDispatcher.h"

#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace kv {

struct ListenerRecord {
    EventType type;
    Listener listener;
    bool useCapture;
    int priority;
    bool removed = false;
};

// Apart from its dispatcher, so that a dispatch can outlive it.
struct ListenerList {
    EventDispatcher* owner;
    std::vector<std::shared_ptr<ListenerRecord>> records;
};

// Ends the old subscription first; merely overwriting the weak pointers would leave its listener
// in the list.
Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        list_ = std::move(other.list_);
        record_ = std::move(other.record_);
    }
    return *this;
}

void Subscription::reset() {
    const auto list = std::exchange(list_, {}).lock();
    // Holding the record to the end keeps its listener from being destroyed inside the erase,
    // where subscriptions it captured might change the same list.
    const auto record = std::exchange(record_, {}).lock();
    if (!list || !record)
        return;
    record->removed = true;
    std::erase(list->records, record);
}

EventDispatcher* EventDispatcher::Handle::get() const {
    const auto list = list_.lock();
    return list ? list->owner : nullptr;
}

EventDispatcher::EventDispatcher() : listeners_(std::make_shared<ListenerList>()) {
    listeners_->owner = this;
}

EventDispatcher::~EventDispatcher() {
    listeners_->owner = nullptr;
    // Taken out first: destroying a listener may end subscriptions that it captured.
    for (const auto& record : std::exchange(listeners_->records, {}))
        record->removed = true;
}

Subscription EventDispatcher::listen(EventType type, Listener listener, bool useCapture,
                                     int priority) {
    auto record = std::make_shared<ListenerRecord>(
        ListenerRecord{type, std::move(listener), useCapture, priority});
    Subscription subscription;
    subscription.list_ = listeners_;
    subscription.record_ = record;

    auto& records = listeners_->records;
    // Goes before the first lower priority, thus after its equals: 3 added to 5, 3, 0 gives 5, 3,
    // 3, 0.
    const auto firstLower = std::ranges::find_if(
        records, [&](const auto& other) { return other->priority < priority; });
    records.insert(firstLower, std::move(record));
    // Comes after the insertion, so that an override already finds the listener with
    // hasListener().
    listenerAdded(type);
    return subscription;
}

bool EventDispatcher::hasListener(EventType type) const {
    return std::ranges::any_of(listeners_->records,
                               [&](const auto& record) { return record->type == type; });
}

bool EventDispatcher::dispatch(Event& event) {
    // The way is fixed before any listener runs; from here on `this` may be gone.
    const std::shared_ptr<ListenerList> target = listeners_;
    QVarLengthArray<std::shared_ptr<ListenerList>, 8> ancestors;
    for (const EventDispatcher* outer = eventParent(); outer; outer = outer->eventParent())
        ancestors.push_back(outer->listeners_);

    event.stopped_ = event.stoppedAtOnce_ = false;
    // Ancestors lie innermost first, so capturing walks them backwards and bubbling forwards.
    for (auto outer = ancestors.rbegin(); outer != ancestors.rend(); ++outer)
        notify(**outer, *target, event, true);
    notify(*target, *target, event, false);
    if (event.bubbles_)
        for (const auto& outer : ancestors)
            notify(*outer, *target, event, false);
    return !event.prevented_;
}

EventDispatcher::Handle EventDispatcher::handle() const {
    Handle handle;
    handle.list_ = listeners_;
    return handle;
}

void EventDispatcher::notify(const ListenerList& list, const ListenerList& target, Event& event,
                             bool capturing) {
    if (event.stopped_)
        return;
    // A copy, since listeners may change the list; it also keeps alive a listener that removes
    // itself while running.
    QVarLengthArray<std::shared_ptr<ListenerRecord>, 8> due;
    for (const auto& record : list.records)
        if (record->useCapture == capturing && record->type == event.type_)
            due.push_back(record);
    for (const auto& record : due) {
        if (record->removed || event.stoppedAtOnce_)
            continue;
        // Set anew for each listener, as the one before may have destroyed the target.
        event.target_ = target.owner;
        record->listener(event);
    }
}

} // namespace kv
