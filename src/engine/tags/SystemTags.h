#pragma once

#include "input/MouseHideThread.h"
#include "script/TagTable.h"

#include <QPoint>

#include <set>

namespace kv {

class LayerStack;
struct Descriptor;
struct RunFacts;
struct ScriptState;

// The tags for full screen, the cursor, the keyboard focus and the world outside the game.
class SystemTags {
public:
    struct Uses {
        TagTable& hTag;
        Table& tmp;
        Stage& stage;
        const RunFacts& facts;
        const Descriptor& descriptor;
        const ScriptState& state;
        const LayerStack& layers;
    };

    explicit SystemTags(Uses uses);

private:
    bool toggle_full_screen(Table& hArg);
    bool mouse(Table& hArg);
    bool set_focus(Table& hArg);
    bool navigate_to(Table& hArg);
    bool log(Table& hArg);
    void toggleFullScreen();

    Uses uses_;
    std::optional<MouseHideThread> thMouseHide;
    std::set<QString> fullScreenKeys_;
    Subscription onKeyDown_;
    QPoint windowedPosition_;
};

} // namespace kv
