#pragma once

// Saving and loading. What [save] writes is not the present moment but the recorded place: the
// state at the last [record_place] or script load.

#include "engine/Bookshelf.h"
#include "engine/Restorer.h"

namespace kv {

class TextOutput;

class BookmarkTags {
public:
    struct Uses {
        TagTable& hTag;
        Table& save;
        const ScriptState& state;
        Interpreter& interpreter;
        ScriptCache& scripts;
        Gateway& gateway;
        const RunFacts& facts;
        const Trans& trans;
        TextOutput& text;
        Bookshelf& shelf;
        Restorer& restorer;
    };

    explicit BookmarkTags(Uses uses);

    // Restores a bookmark with its script read afresh, and the music playing on from its start.
    void reload(Table& hArg, const Bookmark& bookmark);

private:
    bool record_place(Table& hArg);
    bool save(Table& hArg);
    bool load(Table& hArg);
    bool copybookmark(Table& hArg);
    bool erasebookmark(Table& hArg);
    bool reload_script(Table& hArg);

    Uses uses_;
    Bookmark recorded_;
    Subscription scriptLoads_;
};

} // namespace kv
