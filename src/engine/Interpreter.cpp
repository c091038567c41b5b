#include "engine/Interpreter.h"

#include "core/Error.h"
#include "engine/Diagnostics.h"
#include "engine/Names.h"
#include "engine/ReadMarks.h"
#include "engine/ScriptCache.h"
#include "engine/TextOutput.h"

namespace kv {

namespace {

// After this many the step ends at its next jump, so that an endless loop cannot lock the window.
constexpr std::size_t kTokensPerStep = 5'000'000;

// Runs `action`, and turns an error object into the text that says what was being done.
template <typename Action, typename Context>
auto explaining(Action action, Context context) {
    try {
        return action();
    } catch (const std::exception& failure) {
        throw Raised(describe(failure, context()));
    }
}

} // namespace

Interpreter::Interpreter(Uses uses) : uses_(uses), state_(uses.state) {}

void Interpreter::runAnalyze() {
    perform([this] { goOn(); });
}

void Interpreter::perform(const Step& action) {
    if (halted_)
        return park();
    uses_.thread.next(step());
    tokensInStep_ = 0;
    jumped_ = false;
    try {
        action();
        // A tag may drop the script that it stands in.
        std::shared_ptr<Script> script;
        for (bool goesOn = std::exchange(jumped_, false); goesOn && !halted_; ++tokensInStep_) {
            if (!state_.reserved.empty()) {
                goesOn = runReservedToken();
                continue;
            }
            if (script != state_.script)
                script = state_.script;
            if (!script || state_.idxToken >= script->size())
                throw Raised(u"スクリプト終端です"_s);
            lastReserved_.reset();
            uses_.marks.recordKidoku();
            goesOn = runToken(skipToken());
        }
    } catch (const std::exception& failure) {
        uses_.diagnostics.throwScriptErr(describe(failure, u"例外 mes="_s));
    }
}

Token& Interpreter::skipToken() {
    Token& token = (*state_.script)[state_.idxToken++];
    state_.lineNum = token.line;
    if (token.kind == TokenKind::LineFeeds) {
        if (onLineFeeds)
            onLineFeeds(token.text.size());
        state_.lineNum += token.text.size();
    }
    return token;
}

bool Interpreter::runToken(Token& token) {
    switch (token.kind) {
    case TokenKind::Tag:
        return runTag(token);
    case TokenKind::Statement:
        return runStatement(token);
    case TokenKind::Text:
        writeText(token.text.toString());
        return false;
    default:
        return true;
    }
}

bool Interpreter::runReservedToken() {
    const ReservedToken reserved = state_.reserved.front();
    state_.reserved.erase(state_.reserved.begin());
    lastReserved_ = reserved;
    Token token{reserved.text, reserved.isTag ? TokenKind::Tag : TokenKind::Text, state_.lineNum};
    return reserved.text.isEmpty() || runToken(token);
}

Tag& Interpreter::parsed(Token& tag) {
    if (!tag.tag)
        tag.tag = std::make_unique<Tag>(tag.text, uses_.hTag);
    return *tag.tag;
}

bool Interpreter::runTag(Token& token) {
    const Tag& tag = parsed(token);
    const Table* frame = state_.vctCallStk.empty() ? nullptr : &state_.vctCallStk.back().hArg;
    const bool waits = explaining([&] { return tag.dispatch(uses_.variables, frame); },
                                  [&] { return u"[%1]タグ解析中例外 mes="_s.arg(tag.name()); });
    return std::exchange(jumped_, false) || !waits;
}

bool Interpreter::runStatement(Token& token) {
    if (!token.statement)
        token.statement = std::make_unique<Statement>(token.text);
    state_.fault.reset();
    const auto run = [&] {
        try {
            return token.statement->run(uses_.variables);
        } catch (const SyntaxFault& fault) {
            state_.fault = {state_.script.get(), state_.idxToken - 1, fault.at()};
            throw;
        }
    };
    const auto shown = explaining(run, [] { return u"& 変数操作・変数表示 mes="_s; });
    if (shown)
        writeText(*shown);
    return !shown;
}

void Interpreter::writeText(QString text) {
    const auto write = [&] {
        if (text_->chkOverRow()) {
            while (const auto more = takeText())
                text += *more;
            fncCh(text);
            return;
        }
        // Piece by piece, so that the script stands right behind the piece that fills the page.
        for (bool more = true; !putChSub4AutoPage(std::exchange(text, {})) && more;) {
            std::optional<QStringView> piece;
            while ((piece = takeText()) && (text += *piece).endsWith(u'\n')) {
            }
            more = piece.has_value();
        }
    };
    explaining(write, [] { return u"文字表示 mes="_s; });
}

// The next piece of a run of text, with "[r]" as a line feed; nothing at the end of the run.
std::optional<QStringView> Interpreter::takeText() {
    while (state_.idxToken < state_.script->size()) {
        const Token& token = (*state_.script)[state_.idxToken];
        const bool breaksLine = token.text == u"[r]";
        if (!breaksLine && (token.kind == TokenKind::Tag || token.kind == TokenKind::Statement ||
                            token.kind == TokenKind::Label))
            break;
        lastReserved_.reset();
        skipToken();
        if (breaksLine)
            return u"\n";
        if (token.kind == TokenKind::Text)
            return token.text;
    }
    return std::nullopt;
}

// Returns whether the run of text ends here.
bool Interpreter::putChSub4AutoPage(const QString& text) {
    const bool wasFull = text_->isOverrow();
    if (!fncCh(text))
        return true;
    if (!text_->isOverrow())
        return false;
    QString rest = wasFull ? text : text.mid(text_->idxAutoPaged());
    text_->clearOverrow();
    // The new page stands in for a line feed that did not fit.
    if (rest.startsWith(u'\n'))
        rest.remove(0, 1);
    // A ruby's base is never divided, so one longer than the page would turn pages for ever.
    if (lastReserved_ && !lastReserved_->isTag && lastReserved_->text == rest)
        throw Raised(u"【%1】は1ページに収まりません"_s.arg(rest));
    state_.reserved = {{strAutoPageBreak.isEmpty() ? u"[p er=true]"_s : strAutoPageBreak, true},
                       {rest}};
    return true;
}

bool Interpreter::fncCh(const QString& text) {
    return uses_.diagnostics.callAndTryCatch([&] { text_->fncCh(text); }, u"文字出力"_s);
}

void Interpreter::jump(const QString& fn, const QString& label, unsigned idx) {
    if (fn.isEmpty() && label.isEmpty())
        throw Raised(u"[jump系] fnまたはlabelは必須です"_s);
    if (!label.isEmpty() && !label.startsWith(u'*'))
        throw Raised(u"[jump系] labelは*で始まります"_s);
    // A module may run [jump] from an event of its own.
    if (!uses_.thread.inStep())
        return uses_.thread.stepNow(step([&] { jump(fn, label, idx); }));

    if (state_.script && (fn.isEmpty() || fn == state_.scriptFn))
        return analyzeInit(seek(*state_.script, label, idx, state_.idxToken));

    // The position changes only once the label is found, so that an error shows the jump itself.
    const auto enter = [=, this](const std::shared_ptr<Script>& script) {
        const unsigned target = seek(*script, label, idx, 0);
        state_.scriptFn = fn;
        state_.script = script;
        return target;
    };
    if (const auto script = uses_.scripts.getCacheScr(fn))
        return analyzeInit(enter(script));
    uses_.thread.next(step([=, this] {
        const unsigned target = enter(uses_.scripts.getCacheScr(fn));
        state_.idxToken = idx;
        dispatch(events::scriptLoaded);
        analyzeInit(target);
    }));
    uses_.scripts.load(fn);
}

unsigned Interpreter::seek(const Script& script, const QString& label, unsigned idx,
                           unsigned from) const {
    // Only an anonymous label cares whether a macro is running.
    if (!label.isEmpty())
        return script.seekScript(label, from,
                                 isAnonymousLabel(label) && uses_.mp.has(names::macroName));
    script.checkIndex(idx);
    return idx;
}

void Interpreter::analyzeInit(unsigned idx) {
    moveTo(idx);
    if (fncLoaded)
        std::exchange(fncLoaded, {})();
    else
        jumped_ = tokensInStep_ < kTokensPerStep;
}

bool Interpreter::jump_light(const QString& fn, std::shared_ptr<Script> script, unsigned idx) {
    state_.scriptFn = fn;
    state_.script = std::move(script);
    moveTo(idx);
    return tokensInStep_ >= kTokensPerStep;
}

void Interpreter::moveTo(unsigned idx) {
    state_.idxToken = std::min(idx, state_.script->size());
    state_.lineNum = state_.idxToken > 0 ? (*state_.script)[state_.idxToken - 1].line : 1;
}

void Interpreter::repeatLastTag() {
    if (lastReserved_)
        state_.reserved.insert(state_.reserved.begin(), *lastReserved_);
    else if (state_.idxToken > 0)
        --state_.idxToken;
}

void Interpreter::halt() {
    halted_ = true;
    fncLoaded = {};
    if (uses_.thread.inStep())
        park();
    else
        uses_.thread.stepNow([this] { park(); });
}

void Interpreter::park() {
    uses_.thread.disarm();
    uses_.thread.wait();
    dispatch(events::halted);
}

} // namespace kv
