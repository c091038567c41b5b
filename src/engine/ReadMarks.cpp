/*
 * Keeps the passed tokens of each script in memory and exchanges them with the store: reload takes
 * them in, and saveKidoku writes back the scripts that changed.
 */
#include "engine/ReadMarks.h"

#include "engine/Store.h"

namespace kv {

void ReadMarks::reload() {
    hAreaKidoku.clear();
    // Pointed into the map that was just cleared.
    current_ = nullptr;
    for (const auto& [script, stored] : store_.kidoku)
        if (const TablePtr stretches = stored.asTable())
            hAreaKidoku[script] = {Areas(*stretches)};
}

void ReadMarks::saveKidoku() {
    for (auto& [script, marks] : hAreaKidoku)
        if (std::exchange(marks.unsaved, false))
            store_.kidoku.set(script, marks.areas.toTable());
    store_.flush();
}

void ReadMarks::record() {
    Marks& marks = current();
    const bool isNew = marks.areas.record(state_.idxToken);
    marks.unsaved |= isNew;
    // A called script leaves the flag alone. The flag starts empty, which differs from both
    // answers, so the first token sets the variable; later only a change does.
    if (state_.vctCallStk.empty() && std::exchange(isKidoku_, !isNew) != !isNew)
        tmp_.set(u"const.kv.isKidoku", !isNew);
}

void ReadMarks::eraseKidoku() {
    Marks& marks = current();
    marks.unsaved |= marks.areas.erase(state_.idxToken);
}

bool ReadMarks::isNextKidoku() const {
    const Place place = state_.mainPlace();
    const auto marks = hAreaKidoku.find(place.fn);
    return marks != hAreaKidoku.end() && marks->second.areas.search(place.idx);
}

ReadMarks::Marks& ReadMarks::current() {
    // Asked at every token; while the name is the very same text, so is the script.
    if (!current_ || currentName_.constData() != state_.scriptFn.constData()) {
        // This copy keeps the text's buffer alive, so no other name can turn up at the same
        // address.
        currentName_ = state_.scriptFn;
        current_ = &hAreaKidoku[currentName_];
    }
    return *current_;
}

} // namespace kv
