#pragma once

#include <string_view>

namespace kv {

class EventDispatcher;

// The name of a kind of event. Always a literal, so that it can be kept without being copied.
using EventType = std::string_view;

namespace events {
inline constexpr EventType complete = "complete";
inline constexpr EventType change = "change";
} // namespace events

// Kinds of event that carry more derive from this; a listener gets at the rest with as<T>().
class Event {
public:
    explicit Event(EventType type, bool bubbles = false, bool cancelable = false)
        : type_(type), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;

    EventType type() const { return type_; }
    // Where the event was dispatched. Null once a listener has destroyed that object.
    EventDispatcher* target() const { return target_; }

    // Null when the event is not a T.
    template <typename T>
    const T* as() const {
        return dynamic_cast<const T*>(this);
    }

    // The other listeners of the current object still run.
    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() { stopped_ = stoppedAtOnce_ = true; }
    void preventDefault() { prevented_ = cancelable_; }
    bool isDefaultPrevented() const { return prevented_; }

private:
    friend class EventDispatcher;

    EventType type_;
    EventDispatcher* target_ = nullptr;
    bool bubbles_;
    bool cancelable_;
    bool stopped_ = false;
    bool stoppedAtOnce_ = false;
    bool prevented_ = false;
};

} // namespace kv
