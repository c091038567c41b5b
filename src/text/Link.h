#pragma once

// A stretch of text that answers to the pointer. It gets the press, click, roll-over and roll-out
// events of its atoms, and is what a link's script events are registered on.

#include "runtime/loop/EventListenerMng.h"
#include "text/TextFormat.h"

#include <array>

namespace kv {

class Link : public EventDispatcher {
public:
    enum State { Normal, Hover, Active };

    struct Look {
        QRgb color;
        double alpha;
        bool underline;
    };

    const Look& look() const { return looks[state]; }

    State state = Normal;
    std::array<Look, 3> looks{{{0x8888FF, 1, true}, {0xFFFF00, 1, false}, {0x88FF88, 1, true}}};
    QString href;
    QString target;
    EventListenerMng evlm; // its own answers to those events
};

} // namespace kv
