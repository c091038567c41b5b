#pragma once

// Everything the engine has to say goes through here, to the overlay and to the host's log: trace
// lines, and the report of a script error, which also halts the script.

#include "core/Trace.h"
#include "engine/ScriptState.h"
#include "runtime/loop/PseudoThread.h"

namespace kv {

class DebugOverlay;
struct RunFacts;

inline const QString kTraceRule(40, u'-');

class Diagnostics {
public:
    Diagnostics(FrameLoop& loop, DebugOverlay& overlay, const RunFacts& facts,
                const ScriptState& state, const TagTable& hTag, Step halt);

    void myTrace(const QString& mes, TraceLevel level = TraceLevel::Error, bool withPos = false);
    Trace trace();

    // Halts the script and reports `mes` with the place it stood at.
    void throwScriptErr(const QString& mes);
    // The same report, after which the script goes on.
    void reportScriptErr(const QString& mes);
    // Runs `fnc`; whatever it throws is printed and reported under `label`. False if it threw.
    bool callAndTryCatch(const Step& fnc, const QString& label);
    QString mkErrMesLine(const QString& mes) const;
    QString fnLineStr() const;

    // Until start-up is over, an error report shows these in place of a script position.
    void addBreadcrumb(const QString& entry) { logStartup += u',' + entry; }
    void endStartUp() { logStartup.clear(); }

    // Counts the error-level lines, so that a caller can tell whether something it ran said why it
    // failed, and what it said last.
    unsigned errorCount() const { return errorCount_; }
    const QString& lastError() const { return lastError_; }
    // What halted the script last, as its report gives it below the quoted script: the position
    // line and the message. Empty while nothing has halted it.
    const QString& lastHalt() const { return lastHalt_; }

    // An embedding host's, in place of the printed report.
    std::function<void(const QString& text)> errHook;

private:
    void fncResvGlobalErr(const std::exception& failure);
    void announceError(const QString& mes, const QString& line);
    QString positioned(const QString& mes) const;
    QString startupLog() const { return u"*** StartupLog\n"_s + logStartup; }

    FrameLoop& loop_;
    DebugOverlay& overlay_;
    const RunFacts& facts_;
    const ScriptState& state_;
    const TagTable& hTag;
    Step halt_;
    QString logStartup = u"init()"_s;
    QString lastError_;
    QString lastHalt_;
    unsigned errorCount_ = 0;
    Subscription uncaught_;
};

} // namespace kv
