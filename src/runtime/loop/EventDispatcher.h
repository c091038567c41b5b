#pragma once

// Listeners and the capture, target and bubbling phases. Whoever listens holds a Subscription, and
// the listener goes when that does; so a listener may capture `this` freely, and neither side keeps
// the other alive. During a dispatch, listeners may add and remove listeners or destroy any object
// on the event's way: one that was removed is not called, one added to the current object is not
// called for this event.

#include "runtime/loop/Event.h"

#include <functional>
#include <memory>

namespace kv {

using Listener = std::function<void(Event&)>;

struct ListenerList;
struct ListenerRecord;

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { reset(); }

    void reset();
    explicit operator bool() const { return !record_.expired(); }

private:
    friend class EventDispatcher;

    std::weak_ptr<ListenerList> list_;
    std::weak_ptr<ListenerRecord> record_;
};

class EventDispatcher {
public:
    // Refers to a dispatcher without keeping it alive.
    class Handle {
    public:
        // Null once the dispatcher is gone.
        EventDispatcher* get() const;

    private:
        friend class EventDispatcher;
        std::weak_ptr<ListenerList> list_;
    };

    EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Higher priorities run first, equal ones in the order they were added.
    Subscription listen(EventType type, Listener listener, bool useCapture = false,
                        int priority = 0);
    bool hasListener(EventType type) const;

    // False when a listener prevented the default. What a listener throws reaches the caller.
    bool dispatch(Event& event);
    bool dispatch(Event&& event) { return dispatch(event); }
    bool dispatch(EventType type) { return dispatch(Event(type)); }

    Handle handle() const;

protected:
    // The next object outwards on an event's way.
    virtual EventDispatcher* eventParent() const { return nullptr; }
    virtual void listenerAdded(EventType) {}

private:
    static void notify(const ListenerList& list, const ListenerList& target, Event& event,
                       bool capturing);

    std::shared_ptr<ListenerList> listeners_;
};

} // namespace kv
