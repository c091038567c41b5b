/*
 * Follows the fingers on the stage and sends a gesture event when their touches amount to a tap,
 * swipe or two-finger move. `state_` says how many fingers the gesture has gathered, and `hTouch`
 * keeps where each came down and last was. Once a gesture is decided, ST_PULL_WAIT swallows the
 * rest until all fingers are up.
 */
#include "input/TapStateMng.h"

#include <QtMath>

namespace kv {

namespace {

// One step of the only finger that is longer than this many pixels is a swipe.
constexpr double kLongestTapStep = 32;

double squaredLength(QPointF way) {
    return QPointF::dotProduct(way, way);
}

double cross(QPointF u, QPointF v) {
    return u.x() * v.y() - u.y() * v.x();
}

bool isMove(const TouchPoint& e, const TouchPoint& old) {
    // Squares are compared to spare the root: a step of 30 by 12 gives 1044, over 1024, and is a
    // move; one of exactly 32 is not.
    return squaredLength(e.position - old.position) > kLongestTapStep * kLongestTapStep;
}

} // namespace

TapStateMng::TapStateMng(EventDispatcher& stage) : stage_(stage) {
    const auto on = [this](EventType type, void (TapStateMng::*handle)(const TouchPoint&)) {
        listeners_.add(stage_, type,
                       [=, this](Event& event) { (this->*handle)(event.as<TouchEvent>()->point); });
    };
    on(events::touchBegin, &TapStateMng::begin);
    on(events::touchEnd, &TapStateMng::end);
    on(events::touchMove, &TapStateMng::move);
}

QString TapStateMng::getUdlr(QPointF a, QPointF b) {
    const QPointF way = b - a;
    // Equal distances count as horizontal, and y grows downwards: a way of (3, -5) is "u", one of
    // (4, 4) is "r".
    if (std::abs(way.x()) < std::abs(way.y()))
        return way.y() > 0 ? u"d"_s : u"u"_s;
    return way.x() > 0 ? u"r"_s : u"l"_s;
}

bool TapStateMng::isPinchOpen(QPointF old, QPointF e, QPointF other) {
    return squaredLength(old - other) < squaredLength(e - other);
}

bool TapStateMng::isClockwise(QPointF old, QPointF e, QPointF other) {
    // As y grows downwards, a positive product is clockwise on the screen: from right of the other
    // finger to below it gives a positive one.
    return cross(old - other, e - other) > 0;
}

double TapStateMng::getPhi(QPointF a, QPointF b, QPointF c) {
    // Here y is flipped, so counterclockwise is positive: from right of `c` to straight above it
    // is 90 degrees.
    const QPointF u(a.x() - c.x(), c.y() - a.y()), v(b.x() - c.x(), c.y() - b.y());
    return qRadiansToDegrees(std::atan2(cross(u, v), QPointF::dotProduct(u, v)));
}

void TapStateMng::begin(const TouchPoint& point) {
    using enum TapState;
    hTouch[point.id] = {point, point};
    // A fourth finger, or one that comes down in ST_PULL_WAIT, is recorded but does not change the
    // state.
    if (state_ == ST_NO_TOUCH)
        state_ = ST_PUSH1;
    else if (state_ == ST_PUSH1)
        state_ = ST_PUSH2;
    else if (state_ == ST_PUSH2)
        state_ = ST_F3_ING;
}

void TapStateMng::end(const TouchPoint& point) {
    using enum TapState;
    hTouch.erase(point.id);
    switch (state_) {
    case ST_NO_TOUCH:
        return;
    case ST_PUSH1:
        // The state is settled before the event goes out, so a listener does not run in the middle
        // of a gesture.
        state_ = ST_NO_TOUCH;
        stage_.dispatch(KvTouchEvent(KvTouchEvent::KV_TAP));
        return;
    case ST_PUSH2:
        // The first of the fingers to lift decides the tap; lifting the others sends nothing more.
        state_ = ST_PULL_WAIT;
        stage_.dispatch(KvTouchEvent(KvTouchEvent::KV_F2TAP));
        return;
    case ST_F3_ING:
        state_ = ST_PULL_WAIT;
        stage_.dispatch(KvTouchEvent(KvTouchEvent::KV_F3TAP));
        return;
    case ST_PULL_WAIT:
        if (hTouch.empty())
            state_ = ST_NO_TOUCH;
    }
}

void TapStateMng::move(const TouchPoint& point) {
    Touch& touch = hTouch[point.id];
    const TouchPoint old = std::exchange(touch.old, point);
    // A finger whose start was not seen has its position kept but sends no gesture.
    if (!touch.begin)
        return;
    // The step is measured from the last position, not from the start, so a slow drag in steps of
    // 10 pixels still ends as a tap. The change of state limits a gesture to one swipe and keeps
    // the lift from being a tap as well.
    if (state_ == TapState::ST_PUSH1 && isMove(point, old)) {
        state_ = TapState::ST_PULL_WAIT;
        stage_.dispatch(KvTouchEvent(KvTouchEvent::KV_SWIPE, touch.begin, old, point));
    } else if (state_ == TapState::ST_PUSH2) {
        // Only one finger moves per event, so the other is given by its last known position.
        const auto other = std::ranges::find_if(
            hTouch, [&](const auto& entry) { return entry.first != point.id; });
        if (other != hTouch.end())
            stage_.dispatch(KvTouchEvent(KvTouchEvent::KV_F2MOVE, touch.begin, old, point,
                                         other->second.begin, other->second.old));
    }
}

} // namespace kv
