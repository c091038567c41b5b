#pragma once

// Hides the cursor once the pointer has rested over the stage, and shows it again when the pointer
// moves or leaves or the player switches applications. It runs beside the interpreter on a timer of
// its own, so that neither a moving pointer nor a resting one costs a frame.

#include "runtime/loop/EventListenerMng.h"
#include "runtime/loop/Timer.h"

namespace kv {

class Stage;

class MouseHideThread {
public:
    // With `releaseOutside`, a button that comes up outside what it pressed shows the cursor too.
    MouseHideThread(Stage& stage, double idleMsecs, bool releaseOutside);

    // While paused the cursor is left as it is.
    void pause(bool paused) { isPause = paused; }

private:
    void runBreak();
    void onTimeBreak();
    void onInterrupt();
    void setCursorVisible(bool visible);

    Stage& stage;
    double idleMsecs_;
    bool isPause = false;
    bool rested_ = false;
    Timer idle_;
    EventListenerMng listeners_;
};

} // namespace kv
