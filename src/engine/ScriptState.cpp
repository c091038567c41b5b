#include "engine/ScriptState.h"

#include "core/Error.h"

namespace kv {

namespace {

constexpr std::size_t kDeepestCall = 10'000;
// A statement of 100,000 parentheses is a line of 200,000 characters, which no one can read in a
// report. What a token longer than this shows of its start and of its end.
constexpr qsizetype kLongestQuotedToken = 200;
constexpr qsizetype kQuotedEnd = 80;

} // namespace

IfStack::IfStack(const List& recorded) {
    for (const Value& entry : recorded.items) {
        if (entry.toInt32() < 0)
            break;
        entries_.insert(entries_.begin() + 1, entry.toInt32());
    }
}

List IfStack::recordMainLevel() const {
    const auto nextLevel = std::find(entries_.begin() + 1, entries_.end(), kLevel);
    return {{std::reverse_iterator(nextLevel), entries_.rend()}, List::Kind::IntVector};
}

void IfStack::leaveCall() {
    leaveAllBranches();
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
    if (vctCallStk.size() >= kDeepestCall)
        throw Raised(
            u"サブルーチンやマクロの呼び出しが深すぎます（%1段）。終わらない再帰になっていませんか"_s
                .arg(kDeepestCall));
    vctIfStk.enterCall();
    return vctCallStk.emplace_back(
        CallStack{{scriptFn, idxToken}, {}, std::exchange(reserved, {})});
}

QString ScriptState::lastTokens(unsigned count) const {
    QString text;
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
        // Neither end may keep half of a character written as two.
        const qsizetype head = kQuotedEnd - token[kQuotedEnd - 1].isHighSurrogate();
        const qsizetype tail = kQuotedEnd - token[token.size() - kQuotedEnd].isLowSurrogate();
        const unsigned start = script->columnsBefore(i + 1).first;
        text += token.first(head);
        text += u"…（%1～%2桁目を省略）…"_s.arg(start + head + 1).arg(start + token.size() - tail);
        text += token.last(tail);
    }
    return text;
}

QString ScriptState::where() const {
    return u"fn:%1 line:%2"_s.arg(decodePercent(scriptFn), QString::number(lineNum));
}

} // namespace kv
