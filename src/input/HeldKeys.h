#pragma once

#include "runtime/loop/EventListenerMng.h"

#include <map>

namespace kv {

// Follows the few keys, and the middle button, whose being held matters to scripts.
class HeldKeys {
public:
    HeldKeys();

    void listenTo(EventDispatcher& stage);

    bool isDown(unsigned keyCode) const { return hDownKeys.at(keyCode) > 0; }
    bool isMiddleDown() const { return middleDown_; }
    // One of the keys has been held long enough to repeat.
    bool isSkipKeyDown() const;

private:
    std::map<unsigned, int> hDownKeys; // presses since the last release
    bool middleDown_ = false;
    EventListenerMng listeners_;
};

} // namespace kv
