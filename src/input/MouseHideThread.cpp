/*
 * Restarts one timer at each mouse movement and hides the cursor when it runs out, with `rested_`
 * telling whether that has happened since the last movement or interruption.
 */
#include "input/MouseHideThread.h"

#include "runtime/display/Stage.h"

namespace kv {

MouseHideThread::MouseHideThread(Stage& stage, double idleMsecs, bool releaseOutside)
    : stage(stage), idleMsecs_(idleMsecs),
      idle_(
          stage.loop(), [this] { onTimeBreak(); }, Timer::Pace::Aside) {
    // The count starts with the first movement: until then the player may be looking for the
    // cursor.
    listeners_.add(stage, events::mouseMove, [this](Event&) { runBreak(); });
    for (const EventType type : {events::mouseLeave, events::activate, events::deactivate})
        listeners_.add(stage, type, [this](Event&) { onInterrupt(); });
    if (releaseOutside)
        listeners_.add(stage, events::releaseOutside, [this](Event&) {
            // While the pointer is not at rest this does nothing, so the running count is not cut
            // short.
            if (rested_)
                onInterrupt();
        });
}

void MouseHideThread::runBreak() {
    // The window is asked to show the cursor only after a rest, not at every movement.
    if (std::exchange(rested_, false))
        setCursorVisible(true);
    idle_.start(idleMsecs_);
}

void MouseHideThread::onTimeBreak() {
    rested_ = true;
    setCursorVisible(false);
}

void MouseHideThread::onInterrupt() {
    // No new count begins until the mouse moves again.
    idle_.stop();
    rested_ = false;
    setCursorVisible(true);
}

void MouseHideThread::setCursorVisible(bool visible) {
    if (!isPause)
        stage.window().setCursorVisible(visible);
}

} // namespace kv
