#pragma once

#include "script/Scopes.h"
#include "script/TagTable.h"

namespace kv {

class Stage;
class Store;
struct RunFacts;

// The tags that act on the window, and the memory of where the player left it.
class WindowTags {
public:
    struct Uses {
        TagTable& hTag;
        Scopes& scopes;
        Stage& stage;
        RunFacts& facts;
        Store& store;
        std::function<void()> stageResized;
    };

    explicit WindowTags(Uses uses);

    bool hasNativeWindow() const;
    // Puts the window's position into the sys scope; 0 and 0 where there is no native window.
    void notePosition();
    // The same and a write of the store, unless the window is full screen or not native.
    void rememberPosition();

private:
    bool title(Table& hArg);
    bool window(Table& hArg);
    bool close(Table& hArg);
    void place(Table& hArg);

    Uses uses_;
};

} // namespace kv
