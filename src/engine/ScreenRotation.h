#pragma once

// Fits the stage to a screen that has been turned. That remakes the transition's pictures and moves
// what a running script may be measuring, so it is done only while the script waits for events; a
// turn at any other time is made up for at the next wait.

#include "core/Table.h"
#include "runtime/loop/EventListenerMng.h"

namespace kv {

class ScriptEvents;
class Sprite;
class Trans;
struct Config;
struct RunFacts;

class ScreenRotation {
public:
    struct Uses {
        Sprite& root;
        RunFacts& facts;
        const Config& config;
        Table& tmp;
        ScriptEvents& events;
        Trans& trans;
    };

    explicit ScreenRotation(Uses uses);

private:
    struct Turn {
        QString before, after;
    };

    void applyPending();

    Uses uses_;
    std::optional<Turn> pending_;
    EventListenerMng listeners_;
};

// Fills the stage's area of `root` with the configured background colour, if there is one.
void drawBgColor(Sprite& root, const Config& config);

} // namespace kv
