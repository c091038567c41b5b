#pragma once

// Takes the script's tokens and acts on them, in steps of the main pseudo-thread. A step runs until
// a tag has to wait or text has been written.
//
// A jump ends its tag like a wait does, yet the script goes on within the same step. That is a flag
// which the loop looks at, not a nested run, so a script can loop for ever on a flat stack.

#include "engine/ScriptState.h"
#include "runtime/loop/PseudoThread.h"

namespace kv {

class Diagnostics;
class ReadMarks;
class ScriptCache;
class TextOutput;

namespace events {
// On the interpreter, within its last step: a script error has stopped it.
inline constexpr EventType halted = "halted";
// On the interpreter: a jump has loaded its script, and stands at its start.
inline constexpr EventType scriptLoaded = "scriptLoaded";
} // namespace events

class Interpreter : public EventDispatcher {
public:
    struct Uses {
        PseudoThread& thread;
        ScriptState& state;
        const TagTable& hTag;
        Variables& variables;
        const Table& mp;
        ScriptCache& scripts;
        ReadMarks& marks;
        Diagnostics& diagnostics;
    };

    explicit Interpreter(Uses uses);

    void setTextOutput(TextOutput& output) { text_ = &output; }

    // One step of the pseudo-thread.
    void runAnalyze();
    // A step that does something other than take tokens. What `action` throws is a script error.
    // The script goes on at once if it jumps or calls goOn(), and otherwise as after a tag that
    // waits.
    void perform(const Step& action);
    void goOn() { jumped_ = true; }
    // The two as values, for whoever makes the script wait.
    Step step() {
        return [this] { runAnalyze(); };
    }
    Step step(Step action) {
        return std::bind_front(&Interpreter::perform, this, std::move(action));
    }

    // Goes to `label`, or without one to token `idx`, of script `fn` or the current one. The tag
    // that calls this returns true.
    void jump(const QString& fn, const QString& label, unsigned idx = 0);
    // Goes to a token of a script that is at hand. The tag returns the result.
    bool jump_light(const QString& fn, std::shared_ptr<Script> script, unsigned idx);
    // Goes to a token of the current script.
    void moveTo(unsigned idx);
    // Takes the next token without running it, counting its lines.
    Token& skipToken();
    Tag& parsed(Token& tag);
    // Has the tag that is waiting run again when the script next goes on.
    void repeatLastTag();

    // Stops the script; only revive() undoes it.
    void halt();
    void revive() { halted_ = false; }

    // Runs once, in place of going on, when the next jump has arrived.
    Step fncLoaded;
    // An embedding host's: runs before the line counter passes `count` line feeds.
    std::function<void(unsigned count)> onLineFeeds;
    // What an automatic page break runs; empty for the default.
    QString strAutoPageBreak;

private:
    unsigned seek(const Script& script, const QString& label, unsigned idx, unsigned from) const;
    void analyzeInit(unsigned idx);
    void park();

    // These return whether the step goes on.
    bool runToken(Token& token);
    bool runReservedToken();
    bool runTag(Token& token);
    bool runStatement(Token& token);

    void writeText(QString text);
    std::optional<QStringView> takeText();
    bool putChSub4AutoPage(const QString& text);
    bool fncCh(const QString& text);

    Uses uses_;
    ScriptState& state_;
    TextOutput* text_ = nullptr;
    std::optional<ReservedToken> lastReserved_; // when the token that ran last was one
    std::size_t tokensInStep_ = 0;
    bool jumped_ = false;
    bool halted_ = false;
};

} // namespace kv
