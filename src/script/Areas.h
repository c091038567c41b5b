#pragma once

#include "core/Table.h"

#include <map>

namespace kv {

// The tokens of one script that have been read, as stretches that neither overlap nor touch.
class Areas {
public:
    Areas() = default;
    // From the stored form, in which each first index, as text, maps to its last.
    explicit Areas(const Table& stored);
    Table toTable() const;

    bool search(unsigned index) const;
    // These return whether the set changed.
    bool record(unsigned index) { return !inLastStretch(index) && insert(index); }
    // Whether the index lies in the stretch last recorded into, and so has been read.
    bool inLastStretch(unsigned index) const { return index >= knownFirst_ && index <= knownLast_; }
    bool erase(unsigned index);

    std::size_t count() const { return hAreas.size(); }
    QString toString() const;

private:
    bool insert(unsigned index);

    std::map<unsigned, unsigned> hAreas;
    // The stretch last recorded into, which nearly always holds the next index too.
    unsigned knownFirst_ = 1;
    unsigned knownLast_ = 0;
};

} // namespace kv
