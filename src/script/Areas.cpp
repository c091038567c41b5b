/*
 * Keeps a set of indices as a map from the first index of each stretch to its last. A look-up
 * finds the last stretch that starts at or before the index and compares its end. insert joins
 * neighbours and erase splits, and both update the remembered stretch, because record relies on it
 * without looking at the map.
 */
#include "script/Areas.h"

#include <QStringList>

namespace kv {

namespace {

// The last stretch that starts at or before `index`, or the end.
auto stretchFrom(auto& areas, unsigned index) {
    const auto after = areas.upper_bound(index);
    return after == areas.begin() ? areas.end() : std::prev(after);
}

} // namespace

Areas::Areas(const Table& stored) {
    for (const auto& [first, last] : stored)
        if (const int from = toInt32(textToNumber(first)); from >= 0 && from <= last.toInt32())
            hAreas[from] = last.toInt32();
}

Table Areas::toTable() const {
    Table stored;
    stored.reserve(hAreas.size());
    for (const auto& [first, last] : hAreas)
        stored.set(QString::number(first), last);
    return stored;
}

bool Areas::search(unsigned index) const {
    const auto stretch = stretchFrom(hAreas, index);
    return stretch != hAreas.end() && index <= stretch->second;
}

bool Areas::insert(unsigned index) {
    auto stretch = stretchFrom(hAreas, index);
    const bool isNew = stretch == hAreas.end() || index > stretch->second;
    if (isNew) {
        // `index - 1` cannot wrap, as a stretch that starts at or before 0 already holds 0. With
        // 3~5 and 7~9, adding 6 first makes 3~6 and then takes in the following stretch, giving
        // 3~9.
        if (stretch != hAreas.end() && stretch->second == index - 1)
            stretch->second = index;
        else
            stretch = hAreas.emplace(index, index).first;
        if (const auto following = hAreas.extract(index + 1))
            stretch->second = following.mapped();
    }
    std::tie(knownFirst_, knownLast_) = *stretch;
    return isNew;
}

bool Areas::erase(unsigned index) {
    if (!search(index))
        return false;
    // Copied, because the map changes below: taking 5 out of 3~9 leaves 3~4 and 6~9.
    const auto [first, last] = *stretchFrom(hAreas, index);
    if (index == first)
        hAreas.erase(first);
    else
        hAreas[first] = index - 1;
    if (index < last)
        hAreas[index + 1] = last;
    // An empty range, so that the next record looks in the map again.
    knownFirst_ = 1;
    knownLast_ = 0;
    return true;
}

QString Areas::toString() const {
    QStringList stretches;
    for (const auto& [first, last] : hAreas)
        stretches += first == last ? QString::number(first) : u"%1~%2"_s.arg(first).arg(last);
    return stretches.join(u',');
}

} // namespace kv
