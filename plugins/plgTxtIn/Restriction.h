#pragma once

// Which characters the player may type, written as "A-Z0-9^O": characters and ranges, where each
// "^" switches between allowing and refusing, and a backslash takes the next character as it is.
// The last mention of a character counts. A list that begins by refusing allows everything else.

#include "core/Text.h"

#include <vector>

namespace kv {

class Restriction {
public:
    // An empty list allows everything.
    explicit Restriction(const QString& list = {});

    bool allows(char32_t code) const;

private:
    struct Range {
        char32_t first, last;
        bool allowed;
    };

    std::vector<Range> ranges_;
    bool allowsTheRest_;
};

} // namespace kv
