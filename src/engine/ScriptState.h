#pragma once

// Where the interpreter stands: its script and token, and the calls and branches it is inside.

#include "engine/CallStack.h"
#include "script/Script.h"

namespace kv {

// For each call level, a marker and then the index after the [endif] of each branch it is inside.
class IfStack {
public:
    IfStack() = default;
    // From a bookmark, where the top comes first.
    explicit IfStack(const List& recorded);
    List recordMainLevel() const;

    void enterCall() { entries_.push_back(kLevel); }
    void leaveCall();
    void enterBranch(unsigned afterEndif) { entries_.push_back(int(afterEndif)); }
    // Where to go on; nothing when this level is in no branch.
    std::optional<unsigned> leaveBranch();
    void leaveAllBranches();

private:
    static constexpr int kLevel = -1;
    std::vector<int> entries_{kLevel};
};

struct ScriptState {
    // Opens a call level that returns to the current place, and takes the reserved tokens into it.
    CallStack& pushCallStack();
    // Where the main script stands: the place that the outermost call returns to.
    Place mainPlace() const {
        return vctCallStk.empty() ? Place{scriptFn, idxToken} : Place(vctCallStk.front());
    }
    // The text of the last `count` tokens taken.
    QString lastTokens(unsigned count) const;
    // The same for an error report, which must stay readable: a token too long to quote whole keeps
    // its two ends and the stretch around its fault, if that is known, and says which columns of
    // its line are left out and at which the fault stands.
    QString quotedTokens(unsigned count) const;
    // "fn:<script> line:<line>"
    QString where() const;

    QString scriptFn; // as the `fn` that reached it was written
    std::shared_ptr<Script> script;
    unsigned idxToken = 0; // of the next token to take
    unsigned lineNum = 0;

    std::vector<CallStack> vctCallStk;
    IfStack vctIfStk;
    std::vector<ReservedToken> reserved;
    std::optional<Place> csAnalyBf; // where the player last clicked on

    // Where in one of its tokens the script failed last, when that is known.
    struct Fault {
        const Script* script;
        unsigned token;
        qsizetype at;
    };
    std::optional<Fault> fault;
};

} // namespace kv
