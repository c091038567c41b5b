#pragma once

#include "runtime/display/InputEvents.h"

#include <optional>

namespace kv {

// A gesture, sent on the stage. Taps carry no touch points.
struct KvTouchEvent : Event {
    static constexpr EventType KV_TAP = "kv_tap";
    static constexpr EventType KV_SWIPE = "kv_swipe";
    static constexpr EventType KV_F2TAP = "kv_f2tap";
    static constexpr EventType KV_F2MOVE = "kv_f2move";
    static constexpr EventType KV_F3TAP = "kv_f3tap";

    using Point = std::optional<TouchPoint>;

    explicit KvTouchEvent(EventType type, Point begin_e = {}, Point old_e = {}, Point e = {},
                          Point begin_e2 = {}, Point e2 = {})
        : Event(type), begin_e(begin_e), old_e(old_e), e(e), begin_e2(begin_e2), e2(e2) {}

    // The moving finger: where it came down, where it last was, and where it is.
    const Point begin_e, old_e, e;
    // The other finger of a two-finger move.
    const Point begin_e2, e2;
};

} // namespace kv
