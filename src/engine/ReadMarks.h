#pragma once

// Which tokens of which scripts the player has passed before. Skipping stops at what is new, and
// text that has been read may have a speed of its own.

#include "engine/ScriptState.h"
#include "script/Areas.h"

#include <map>

namespace kv {

class Store;

class ReadMarks {
public:
    ReadMarks(const ScriptState& state, Store& store, Table& tmp)
        : state_(state), store_(store), tmp_(tmp) {}

    // Forgets everything, and takes the marks that the store holds.
    void reload();
    // Copies what changed into the store, and writes it.
    void saveKidoku();

    // These two are about the token that the interpreter is about to take.
    void recordKidoku() {
        // Asked at every token, and nearly always of a token read before, in the same stretch of
        // the same script, with nothing new to tell the script.
        if (current_ && currentName_.constData() == state_.scriptFn.constData() &&
            current_->areas.inLastStretch(state_.idxToken) &&
            (isKidoku_ == true || !state_.vctCallStk.empty()))
            return;
        record();
    }
    void eraseKidoku();

    // Whether the token of the main script taken last, and its next, had been read.
    bool isKidoku() const { return isKidoku_.value_or(false); }
    bool isNextKidoku() const;

private:
    struct Marks {
        Areas areas;
        bool unsaved = false;
    };

    Marks& current();
    void record();

    const ScriptState& state_;
    Store& store_;
    Table& tmp_;
    std::map<QString, Marks> hAreaKidoku;
    QString currentName_;
    Marks* current_ = nullptr;
    std::optional<bool> isKidoku_;
};

} // namespace kv
