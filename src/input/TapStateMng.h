#pragma once

// Recognises gestures in the stage's raw touch points and sends them there as KvTouchEvents. A tap
// is a finger that comes up without one long step, so a slow drag is still a tap. After a swipe or
// a tap with several fingers, nothing counts until all have left the screen.

#include "input/KvTouchEvent.h"
#include "runtime/loop/EventListenerMng.h"

#include <map>

namespace kv {

enum class TapState { ST_NO_TOUCH, ST_PUSH1, ST_PUSH2, ST_F3_ING, ST_PULL_WAIT };

class TapStateMng {
public:
    explicit TapStateMng(EventDispatcher& stage);

    // Lifting a finger now would not be a plain tap.
    bool isSpoilPull() const { return state_ > TapState::ST_PUSH1; }
    bool is3tapping() const { return state_ == TapState::ST_F3_ING; }

    // The way from a to b: "u", "d", "l" or "r".
    static QString getUdlr(QPointF a, QPointF b);
    // Of a finger that went from `old` to `e`, as seen from the `other`.
    static bool isPinchOpen(QPointF old, QPointF e, QPointF other);
    static bool isClockwise(QPointF old, QPointF e, QPointF other);
    // The turn from a to b about c, in degrees anticlockwise.
    static double getPhi(QPointF a, QPointF b, QPointF c);

private:
    struct Touch {
        std::optional<TouchPoint> begin; // unknown for a finger that was down before we listened
        TouchPoint old;
    };

    void begin(const TouchPoint& point);
    void end(const TouchPoint& point);
    void move(const TouchPoint& point);

    EventDispatcher& stage_;
    TapState state_ = TapState::ST_NO_TOUCH;
    std::map<int, Touch> hTouch;
    EventListenerMng listeners_;
};

} // namespace kv
