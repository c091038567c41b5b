#pragma once

#include "runtime/loop/Event.h"
#include "runtime/loop/Window.h"

namespace kv {

namespace events {
// MouseEvents, on the object under the pointer. They bubble.
inline constexpr EventType mouseDown = "mouseDown";
inline constexpr EventType mouseUp = "mouseUp";
inline constexpr EventType click = "click";
inline constexpr EventType rightMouseDown = "rightMouseDown";
inline constexpr EventType rightMouseUp = "rightMouseUp";
inline constexpr EventType rightClick = "rightClick";
inline constexpr EventType middleMouseDown = "middleMouseDown";
inline constexpr EventType middleMouseUp = "middleMouseUp";
inline constexpr EventType middleClick = "middleClick";
inline constexpr EventType mouseMove = "mouseMove";
inline constexpr EventType mouseOver = "mouseOver";
inline constexpr EventType mouseWheel = "mouseWheel";
// On the object that was pressed, when the button comes up elsewhere. It bubbles.
inline constexpr EventType releaseOutside = "releaseOutside";
// On each object that the pointer enters or leaves, descendants included. They do not bubble.
inline constexpr EventType rollOver = "rollOver";
inline constexpr EventType rollOut = "rollOut";

// On the object with the focus, or else the stage. They bubble.
inline constexpr EventType keyDown = "keyDown";
inline constexpr EventType keyUp = "keyUp";
inline constexpr EventType textInput = "textInput";
inline constexpr EventType focusIn = "focusIn";
inline constexpr EventType focusOut = "focusOut";

// On the stage.
inline constexpr EventType mouseLeave = "mouseLeave";
inline constexpr EventType touchBegin = "touchBegin";
inline constexpr EventType touchMove = "touchMove";
inline constexpr EventType touchEnd = "touchEnd";
inline constexpr EventType activate = "activate";
inline constexpr EventType deactivate = "deactivate";
inline constexpr EventType orientationChanging = "orientationChanging";
inline constexpr EventType orientationChange = "orientationChange";
inline constexpr EventType windowMove = "windowMove";
inline constexpr EventType closing = "closing"; // cancelable
} // namespace events

struct MouseEvent : Event {
    explicit MouseEvent(EventType type, QPointF stagePosition = {}, int delta = 0)
        : Event(type, type != events::rollOver && type != events::rollOut),
          stagePosition(stagePosition), delta(delta) {}

    QPointF stagePosition;
    int delta; // of the wheel; positive is up
};

struct KeyboardEvent : Event {
    KeyboardEvent(EventType type, KeyStroke key) : Event(type, true, true), key(std::move(key)) {}

    KeyStroke key;
};

// From the input method; see WindowListener::textComposed.
struct TextInputEvent : Event {
    TextInputEvent(QString committed, QString composing, int caret,
                   std::vector<CompositionFormat> formats)
        : Event(events::textInput, true), committed(std::move(committed)),
          composing(std::move(composing)), caret(caret), formats(std::move(formats)) {}

    QString committed;
    QString composing;
    int caret;
    std::vector<CompositionFormat> formats;
};

struct TouchPoint {
    int id = 0;
    bool isPrimary = false;
    QPointF position;
};

struct TouchEvent : Event {
    TouchEvent(EventType type, TouchPoint point) : Event(type, true), point(point) {}

    TouchPoint point;
};

struct OrientationEvent : Event {
    OrientationEvent(EventType type, QString before, QString after)
        : Event(type), before(std::move(before)), after(std::move(after)) {}

    QString before;
    QString after;
};

} // namespace kv
