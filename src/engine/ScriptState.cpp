/*
 * Keeps the branch and call stacks in step and quotes the script for error reports. Opening a call
 * puts a marker on the branch stack, so leaving a branch cannot reach into the caller's. For
 * reports, the tokens before idxToken are joined, and quotedTokens() has cutDown() shorten the
 * long ones around their fault.
 */
#include "engine/ScriptState.h"

#include "core/Error.h"

namespace kv {

namespace {

constexpr std::size_t kDeepestCall = 10'000;
// A statement of 100,000 parentheses is a line of 200,000 characters, which no one can read in a
// report. What a token longer than this shows of its start, of its end and around its fault.
constexpr qsizetype kLongestQuotedToken = 200;
constexpr qsizetype kQuotedEnd = 80;

// A cut between the two halves of a character written as two moves before the character.
qsizetype whole(QStringView text, qsizetype at) {
    // Clamping first lets cutDown() ask for places outside the token, such as -30 for the stretch
    // around a fault at 10.
    at = std::clamp<qsizetype>(at, 0, text.size());
    return at > 0 && at < text.size() && text[at].isLowSurrogate() ? at - 1 : at;
}

// `column` is where the token starts in its line; `fault`, if not negative, where it failed.
QString cutDown(QStringView token, qsizetype column, qsizetype fault) {
    // For a token of 1000 characters at column 0 with a fault at 500, the stretches are 0 to 80,
    // 460 to 540 and 920 to 1000, and the gaps are reported as columns 81 to 460 and 541 to 920.
    std::vector<std::pair<qsizetype, qsizetype>> kept{{0, kQuotedEnd}};
    if (fault >= 0) {
        fault = whole(token, fault);
        kept.emplace_back(fault - kQuotedEnd / 2, fault + kQuotedEnd / 2);
    }
    kept.emplace_back(token.size() - kQuotedEnd, token.size());

    QString text;
    qsizetype shown = 0;
    for (const auto& [from, to] : kept) {
        // Starting no earlier than what is shown keeps overlapping stretches from repeating text.
        // A fault at 60 asks for 20 to 100, of which 80 to 100 is added.
        const qsizetype start = std::max(whole(token, from), shown), end = whole(token, to);
        if (end <= start)
            continue;
        if (start > shown)
            text += u"…（%1～%2桁目を省略）…"_s.arg(column + shown + 1).arg(column + start);
        if (fault >= start && fault <= end) {
            text += token.sliced(start, fault - start);
            text += u"〔%1桁目〕"_s.arg(column + fault + 1);
            text += token.sliced(fault, end - fault);
            // A fault on the border of two stretches would otherwise be marked in both.
            fault = -1;
        } else {
            text += token.sliced(start, end - start);
        }
        shown = end;
    }
    return text;
}

} // namespace

IfStack::IfStack(const List& recorded) {
    for (const Value& entry : recorded.items) {
        if (entry.toInt32() < 0)
            break;
        // Inserting right above the bottom marker turns the order round: 30, 12, -1 becomes -1,
        // 12, 30, with 30 on top again.
        entries_.insert(entries_.begin() + 1, entry.toInt32());
    }
}

List IfStack::recordMainLevel() const {
    // The search skips the bottom marker and stops at that of the first call. From -1, 12, 30, -1,
    // 50 the record is 30, 12, -1.
    const auto nextLevel = std::find(entries_.begin() + 1, entries_.end(), kLevel);
    return {{std::reverse_iterator(nextLevel), entries_.rend()}, List::Kind::IntVector};
}

void IfStack::leaveCall() {
    leaveAllBranches();
    // The bottom marker belongs to the main script and stays, which is what lets the other methods
    // read back() without a check.
    if (entries_.size() > 1)
        entries_.pop_back();
}

std::optional<unsigned> IfStack::leaveBranch() {
    const int top = entries_.back();
    if (top == kLevel)
        return std::nullopt;
    entries_.pop_back();
    return top;
}

void IfStack::leaveAllBranches() {
    while (entries_.back() != kLevel)
        entries_.pop_back();
}

CallStack& ScriptState::pushCallStack() {
    // Checked before either stack grows, so a refused call leaves them matched.
    if (vctCallStk.size() >= kDeepestCall)
        throw Raised(
            u"サブルーチンやマクロの呼び出しが深すぎます（%1段）。終わらない再帰になっていませんか"_s
                .arg(kDeepestCall));
    vctIfStk.enterCall();
    // The reserved tokens move into the new level and the current list starts empty. The reference
    // returned is good until the stack next changes.
    return vctCallStk.emplace_back(
        CallStack{{scriptFn, idxToken}, {}, std::exchange(reserved, {})});
}

QString ScriptState::lastTokens(unsigned count) const {
    QString text;
    // Limiting count to end keeps the unsigned subtraction from wrapping: 5 tokens asked for with
    // 3 taken starts at 0.
    const unsigned end = script ? std::min(idxToken, script->size()) : 0;
    for (unsigned i = end - std::min(count, end); i < end; ++i)
        text += (*script)[i].text;
    return text;
}

QString ScriptState::quotedTokens(unsigned count) const {
    QString text;
    const unsigned end = script ? std::min(idxToken, script->size()) : 0;
    for (unsigned i = end - std::min(count, end); i < end; ++i) {
        const QStringView token = (*script)[i].text;
        if (token.size() <= kLongestQuotedToken) {
            text += token;
            continue;
        }
        // The fault may be left from another script or token, and then no place is marked.
        const bool failed = fault && fault->script == script.get() && fault->token == i;
        text += cutDown(token, script->columnsBefore(i + 1).first, failed ? fault->at : -1);
    }
    return text;
}

QString ScriptState::where() const {
    return u"fn:%1 line:%2"_s.arg(decodePercent(scriptFn), QString::number(lineNum));
}

} // namespace kv
