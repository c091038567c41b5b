#pragma once

#include "script/TagTable.h"

namespace kv {

class Gateway;
class Host;
class Store;
class Trans;
struct RunFacts;

// [snapshot]: a picture of the stage, into a file or, for a save screen, into the sys scope.
class SnapshotTag {
public:
    struct Uses {
        TagTable& hTag;
        Table& sys;
        Store& store;
        Gateway& gateway;
        const RunFacts& facts;
        const Host& host;
        const Trans& trans;
    };

    explicit SnapshotTag(Uses uses);

private:
    bool snapshot(Table& hArg);

    Uses uses_;
};

} // namespace kv
