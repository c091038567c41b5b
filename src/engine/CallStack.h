#pragma once

#include "core/Table.h"

#include <optional>

namespace kv {

class EventTable;

struct Place {
    QString fn;
    unsigned idx = 0;
};

// Runs ahead of the script's own tokens: the tag of an automatic page break, then the text that did
// not fit.
struct ReservedToken {
    QString text;
    bool isTag = false;
};

// One open call of a subroutine or a macro: where to return to, and what to put back.
struct CallStack : Place {
    Table hArg = {}; // the attributes of a macro's call
    std::vector<ReservedToken> reserved = {};
    // A subroutine keeps these two, a macro the third.
    std::optional<Place> csAnalyBf = {};
    std::shared_ptr<EventTable> hEvt1Time = {};
    std::optional<Table> hMpVal = {};
};

} // namespace kv
