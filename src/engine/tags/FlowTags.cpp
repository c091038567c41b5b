/*
 * Implements jumps, calls, if blocks and macros by moving the interpreter's token index and by
 * pushing and popping call frames. An [if] picks its branch at once, from a block learned earlier
 * or by scanning to its [endif], and the if stack remembers where to go when the branch ends.
 * Calls and macros share the call stack and both leave through return_. Macro definitions only
 * note where the body starts; running one jumps there after saving the caller's mp variables.
 */
#include "engine/tags/FlowTags.h"

#include "core/Error.h"
#include "engine/Interpreter.h"
#include "engine/Names.h"
#include "engine/ReadMarks.h"
#include "engine/ScriptCache.h"
#include "engine/ScriptEvents.h"
#include "script/Attributes.h"

namespace kv {

FlowTags::FlowTags(Uses uses) : uses_(uses), state_(uses.state), parserCond(uses.variables) {
    // [elsif], [else] and [endif] share a handler because running into any of them means that the
    // chosen branch is over. [break_macro] leaves a macro just as [endmacro] does.
    uses.hTag.set(this, {{u"jump", &FlowTags::jump},
                         {u"call", &FlowTags::call},
                         {u"return", &FlowTags::return_},
                         {u"pop_stack", &FlowTags::pop_stack},
                         {u"if", &FlowTags::if_},
                         {u"elsif", &FlowTags::endif},
                         {u"else", &FlowTags::endif},
                         {u"endif", &FlowTags::endif},
                         {u"macro", &FlowTags::macro},
                         {u"endmacro", &FlowTags::endmacro},
                         {u"break_macro", &FlowTags::endmacro},
                         {u"char2macro", &FlowTags::char2macro},
                         {u"bracket2macro", &FlowTags::bracket2macro},
                         {u"auto_pager", &FlowTags::auto_pager}});
}

bool FlowTags::jump(Table& hArg) {
    // A jump counts as reading unless count is off; for [call] the default is the opposite.
    if (!argChk_Boolean(hArg, u"count", true))
        uses_.marks.eraseKidoku();
    // The target must not inherit the blocks that the jump leaves, or an [endif] there would move
    // to the end of an old one.
    state_.vctIfStk.leaveAllBranches();
    uses_.interpreter.jump(hArg.text(u"fn"), hArg.text(u"label"));
    return true;
}

bool FlowTags::call(Table& hArg) {
    if (!argChk_Boolean(hArg, u"count", false))
        uses_.marks.eraseKidoku();
    const QString fn = hArg.text(u"fn");
    if (!fn.isEmpty())
        uses_.scripts.getCacheScr(fn); // a missing script fails before anything is pushed

    CallStack& frame = state_.pushCallStack();
    frame.csAnalyBf = state_.csAnalyBf;
    // Stored before the clear below, since return_ puts the local events back from the frame.
    frame.hEvt1Time = uses_.events.hEvt1Time;
    if (argChk_Boolean(hArg, u"clear_local_event", false))
        uses_.events.clear(false);
    uses_.interpreter.jump(fn, hArg.text(u"label"));
    return true;
}

bool FlowTags::return_(Table&) {
    if (state_.vctCallStk.empty())
        throw Raised(u"[return] スタックが空です"_s);
    // Moved out first, because the frame is still needed after it has been popped.
    CallStack frame = std::move(state_.vctCallStk.back());
    state_.vctCallStk.pop_back();
    state_.vctIfStk.leaveCall();
    state_.reserved = std::move(frame.reserved);
    // [call] fills in these two and macroHandler does not; where a frame lacks them, the current
    // values stay in force.
    if (frame.csAnalyBf)
        state_.csAnalyBf = frame.csAnalyBf;
    if (frame.hEvt1Time)
        uses_.events.hEvt1Time = frame.hEvt1Time;

    // A script at hand is resumed directly at the saved index; otherwise the full jump has to
    // fetch it first.
    if (auto script = uses_.scripts.getCacheScr(frame.fn))
        return uses_.interpreter.jump_light(frame.fn, std::move(script), frame.idx);
    uses_.interpreter.jump(frame.fn, {}, frame.idx);
    return true;
}

// Forgets frames without going back to them, so the script runs on from here. Reserved tokens and
// if nesting are reset as a whole even when one frame is dropped. With clear an empty stack is no
// error.
bool FlowTags::pop_stack(Table& hArg) {
    if (argChk_Boolean(hArg, u"clear", false))
        state_.vctCallStk.clear();
    else if (state_.vctCallStk.empty())
        throw Raised(u"[pop_stack] スタックが空です"_s);
    else
        state_.vctCallStk.pop_back();
    state_.reserved.clear();
    state_.vctIfStk = {};
    return false;
}

bool FlowTags::if_(Table& hArg) {
    std::optional<unsigned> chosen;
    // The index already stands behind the [if], so this is the first token of its own branch. The
    // same index is the key under which the block is learned.
    if (holds(requiredText(hArg, u"if", u"exp")))
        chosen = state_.idxToken;

    // An embedding host is told of every line that the scan passes, so for it every [if] scans.
    const IfBlock* block =
        uses_.interpreter.onLineFeeds ? nullptr : state_.script->ifBlock(state_.idxToken);
    if (block)
        chooseIn(*block, chosen);
    else
        block = &scanIfBlock(chosen);

    if (chosen) {
        // With [if] at 4, [else] at 6 and [endif] at 8, a true condition stores 9 and runs from 5;
        // reaching the [else] then moves to 9. A false one chooses 7, behind the [else], and
        // stores 9 as well.
        state_.vctIfStk.enterBranch(block->endif + 1);
        uses_.interpreter.moveTo(*chosen);
    } else {
        // No branch opens, so nothing is put on the if stack and the script goes on behind the
        // [endif].
        uses_.interpreter.moveTo(block->endif + 1);
    }
    return false;
}

// Learns the block of every [if] on the way, so that a nested one, when it runs, finds its [endif]
// without scanning again: nested blocks then take time in proportion to their length, not its
// square. A block is learned only at its [endif], once every tag in it has been parsed.
const IfBlock& FlowTags::scanIfBlock(std::optional<unsigned>& chosen) {
    Script& script = *state_.script;
    const bool told = bool(uses_.interpreter.onLineFeeds);
    // Holds the blocks not yet closed, the outermost first. It becomes empty only when the scan
    // returns, so back() is valid throughout the loop.
    std::vector<std::pair<unsigned, IfBlock>> open{{state_.idxToken, {}}};
    while (state_.idxToken < script.size()) {
        const unsigned at = state_.idxToken;
        Token& token = uses_.interpreter.skipToken();
        if (token.kind != TokenKind::Tag)
            continue;
        const Tag& tag = uses_.interpreter.parsed(token);
        if (tag.name() == u"if") {
            // A nested block that is already known is passed in one step, unless the host has to
            // be told of its lines.
            if (const IfBlock* known = told ? nullptr : script.ifBlock(at + 1))
                uses_.interpreter.moveTo(known->endif + 1);
            else
                open.emplace_back(at + 1, IfBlock());
        } else if (tag.name() == u"endif") {
            auto [from, block] = std::move(open.back());
            open.pop_back();
            block.endif = at;
            const IfBlock& learned = script.learnIfBlock(from, std::move(block));
            if (open.empty())
                return learned;
        } else if (tag.name() == u"elsif" || tag.name() == u"else") {
            open.back().second.branches.push_back(at);
            // Only branches of the outermost block may be chosen. Once one is, later conditions
            // are not evaluated, so what they would do does not happen.
            if (open.size() == 1 && !chosen && opens(tag))
                chosen = at + 1;
        }
    }
    throw Raised(u"[endif]がないままスクリプト終端です"_s);
}

void FlowTags::chooseIn(const IfBlock& block, std::optional<unsigned>& chosen) {
    // Evaluates the conditions in order and stops at the first that opens, as the scan does, so
    // that both ways have the same effects.
    for (auto branch = block.branches.begin(); !chosen && branch != block.branches.end();
         ++branch) {
        // Where the scan would stand, for a condition that fails.
        uses_.interpreter.moveTo(*branch + 1);
        if (opens(uses_.interpreter.parsed((*state_.script)[*branch])))
            chosen = *branch + 1;
    }
}

// Whether an [elsif] or [else] met while nothing is chosen opens its branch.
bool FlowTags::opens(const Tag& tag) {
    if (tag.name() == u"else")
        return true;
    // The tag is inspected here and not run, so exp is read as written in the script and its
    // absence is reported by hand.
    const auto* exp = tag.written().find(u"exp");
    if (!exp)
        failRequired(u"elsif", u"exp");
    return holds(exp->val);
}

bool FlowTags::holds(const QString& exp) {
    // The text is parsed as an expression as it stands, so the leading sign is refused.
    if (exp.startsWith(u'&'))
        throw Raised(u"属性expは「&」が不要です"_s);
    return parserCond.parse(exp).toBoolean();
}

// Any of [elsif], [else] and [endif], reached at the end of the branch that was chosen.
bool FlowTags::endif(Table&) {
    // Yields the index that if_ stored, one behind the [endif], so the remaining branches are
    // skipped unread. Outside a block there is none.
    const auto afterEndif = state_.vctIfStk.leaveBranch();
    if (!afterEndif)
        throw Raised(u"ifブロック内ではありません"_s);
    uses_.interpreter.moveTo(*afterEndif);
    return false;
}

bool FlowTags::macro(Table& hArg) {
    const QString name = requiredText(hArg, u"macro", u"name");
    // With exist_err off, a name already taken keeps its handler and the new body is merely
    // skipped. The handler must be made before the index moves, because it notes the current token
    // as the start of the body.
    if (!uses_.hTag.has(name) || argChk_Boolean(hArg, u"exist_err", true))
        uses_.hTag.define(name, macroHandler(name), {TagTable::Origin::By::Macro, state_.scriptFn});

    const Script& script = *state_.script;
    // The first token with an [endmacro] ends the body, so one definition cannot contain another.
    for (unsigned i = state_.idxToken; i < script.size(); ++i) {
        if (containsTag(script[i], u"endmacro")) {
            uses_.interpreter.moveTo(i + 1);
            return false;
        }
    }
    throw Raised(u"[macro] マクロ%1定義の終端・[endmacro]がありません"_s.arg(name));
}

TagHandler FlowTags::macroHandler(const QString& name) {
    // The script as it was then, since a reloaded one may have the body elsewhere.
    return [this, name, body = Place{state_.scriptFn, state_.idxToken},
            script = state_.script](Table& hArg) {
        CallStack& frame = state_.pushCallStack();
        frame.hArg = hArg;
        // Saved before the merge, so that endmacro can undo it. The body sees the caller's mp
        // values too, except where an argument has the same name.
        frame.hMpVal = uses_.mp;
        uses_.mp.merge(hArg);
        uses_.mp.set(names::macroName, name);
        uses_.mp.set(u"const.kv.me_call_scriptFn", state_.scriptFn);
        return uses_.interpreter.jump_light(body.fn, script, body.idx);
    };
}

bool FlowTags::endmacro(Table& hArg) {
    if (state_.vctCallStk.empty())
        throw Raised(u"[endmacro] マクロ外で呼ばれました"_s);
    // Only a macro's frame carries these. On a frame pushed by [call] the mp variables stay and
    // the tag acts as a plain return.
    if (auto& callers = state_.vctCallStk.back().hMpVal)
        uses_.mp = std::move(*callers);
    return return_(hArg);
}

bool FlowTags::char2macro(Table& hArg) {
    const QString character = requiredText(hArg, u"char2macro", u"char");
    checkMacroCharacter(character, u"[char2macro] char"_s, u"一文字マクロ");
    const QString name = requiredText(hArg, u"char2macro", u"name");
    checkDefined(u"char2macro", name);
    uses_.scripts.charMacros.addCharacter(character, name);
    // The running script already exists as tokens, so those from the current one on are reworked
    // for the new character.
    uses_.scripts.charMacros.replaceScriptChar2macro(*state_.script, state_.idxToken);
    return false;
}

bool FlowTags::bracket2macro(Table& hArg) {
    const QString name = requiredText(hArg, u"bracket2macro", u"name");
    const QString brackets = requiredText(hArg, u"bracket2macro", u"text");
    if (brackets.size() != 2)
        throw Raised(u"[bracket2macro] textは括弧の前後を示す二文字を指定してください"_s);
    // Both characters are checked before either is added, so a refusal leaves the table unchanged.
    for (const QChar bracket : brackets)
        checkMacroCharacter(bracket, u"[bracket2macro] text"_s, u"括弧マクロ");
    uses_.scripts.charMacros.addBrackets(brackets[0], brackets[1], name);
    uses_.scripts.charMacros.replaceScriptChar2macro(*state_.script, state_.idxToken);
    return false;
}

bool FlowTags::auto_pager(Table& hArg) {
    const QString name = hArg.text(u"ins_tag");
    if (!name.isEmpty())
        checkDefined(u"auto_pager", name);
    // A name such as p becomes the text [p]; an empty ins_tag switches the insertion off.
    uses_.interpreter.strAutoPageBreak = name.isEmpty() ? QString() : u"[%1]"_s.arg(name);
    return false;
}

void FlowTags::checkMacroCharacter(const QString& character, const QString& attribute,
                                   QStringView kind) const {
    // One table serves character and bracket macros, so a character can belong to only one of
    // them.
    if (uses_.scripts.charMacros.has(character))
        throw Raised(
            u"%1【%2】が登録済みの括弧マクロまたは一文字マクロです"_s.arg(attribute, character));
    if (CharMacros::isRefused(character))
        throw Raised(u"%1【%2】は%3に使用できない文字です"_s.arg(attribute, character, kind));
}

void FlowTags::checkDefined(QStringView tag, const QString& name) const {
    if (!uses_.hTag.has(name))
        throw Raised(u"[%1] 未定義のタグ又はマクロ[%2]です"_s.arg(tag, name));
}

} // namespace kv
