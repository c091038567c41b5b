/*
 * Parses the list once into ranges, in order of mention, which allows then searches from the end.
 */
#include "Restriction.h"

#include <QList>

namespace kv {

Restriction::Restriction(const QString& list)
    : allowsTheRest_(list.isEmpty() || list.startsWith(u'^')) {
    const QList<uint> codes = list.toUcs4();
    qsizetype at = 0;
    const auto take = [&] {
        // A backslash at the very end has nothing to escape and stands for itself.
        if (codes[at] == U'\\' && at + 1 < codes.size())
            ++at;
        return char32_t(codes[at++]);
    };
    for (bool allowed = true; at < codes.size();) {
        if (codes[at] == U'^') {
            allowed = !allowed;
            ++at;
            continue;
        }
        const char32_t first = take();
        // A dash needs a character after it to make a range, so "A-" lists "A" and "-".
        const bool isRange = at + 1 < codes.size() && codes[at] == U'-';
        at += isRange ? 1 : 0;
        ranges_.push_back({first, isRange ? take() : first, allowed});
    }
}

bool Restriction::allows(char32_t code) const {
    // Backwards, so that the later mention wins: in "A-Z^O" the letter O meets its refusal before
    // the range that allows it.
    for (auto range = ranges_.rbegin(); range != ranges_.rend(); ++range)
        if (code >= range->first && code <= range->last)
            return range->allowed;
    return allowsTheRest_;
}

} // namespace kv
