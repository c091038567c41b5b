#pragma once

// The four scopes of variables. Loading, clearing and macro calls replace their contents whole, so
// keep a reference to the Scopes or to a table, never to a value in one. Writing straight into a
// table is how the engine keeps its own variables: it skips the "const." rule and write triggers,
// which belong to Variables.

#include "core/Table.h"

namespace kv {

struct Scopes {
    Table sys;  // the player's settings; kept in the store
    Table save; // the game's variables; kept in bookmarks
    Table tmp;  // for this run only
    Table mp;   // the arguments of the running macro
};

} // namespace kv
