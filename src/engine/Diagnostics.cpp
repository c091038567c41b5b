/*
 * Turns messages into trace lines for the overlay and the host's log, and script errors into a
 * halt followed by a report. Error-level lines are also counted, remembered and shown in the
 * title. Exceptions caught around a step and uncaught errors from the loop both end in
 * throwScriptErr. An errHook, when set, receives the report's text in place of the printed one.
 */
#include "engine/Diagnostics.h"

#include "assets/RunFacts.h"
#include "core/Error.h"
#include "layers/DebugOverlay.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"

namespace kv {

namespace {

constexpr unsigned kTokensShown = 5;

// The text is escaped at every level, so markup within a message shows as written and only the
// font tag added here takes effect.
QString forOverlay(const QString& line, TraceLevel level) {
    const auto coloured = [&](QStringView colour) {
        return u"<font color='#%1'>%2</font>"_s.arg(colour, escapeHTML(line));
    };
    switch (level) {
    case TraceLevel::Debug:
        return coloured(u"0055AA");
    case TraceLevel::Warning:
        return coloured(u"FF8800");
    case TraceLevel::Error:
        return coloured(u"FF3300");
    case TraceLevel::Fatal:
        return coloured(u"BB0000");
    case TraceLevel::Info:
        return u' ' + escapeHTML(line);
    case TraceLevel::Plain:
        break;
    }
    return escapeHTML(line);
}

// A script-error block shrinks to its position and message.
QString asTitle(QString mes) {
    // A lone "*" is a stretch of its own, so it too becomes "***".
    if (const qsizetype first = mes.indexOf(u'*'); first >= 0)
        mes.replace(first, mes.lastIndexOf(u'*') + 1 - first, u"***"_s);
    // A full script report has by now lost its quoted tokens, as they lay between its first and
    // last star. What remains is "*** position", a line feed and the message, which this joins
    // into one line.
    if (const qsizetype lineFeed = mes.indexOf(u'\n'); lineFeed >= 0)
        mes[lineFeed] = u' ';
    return mes;
}

} // namespace

// `uncaught_` is the last member, so listening begins once everything its callback uses has been
// constructed.
Diagnostics::Diagnostics(FrameLoop& loop, DebugOverlay& overlay, const RunFacts& facts,
                         const ScriptState& state, const TagTable& hTag, Step halt)
    : loop_(loop), overlay_(overlay), facts_(facts), state_(state), hTag(hTag),
      halt_(std::move(halt)), uncaught_(loop.listen(events::uncaughtError, [this](Event& event) {
          event.preventDefault();
          fncResvGlobalErr(event.as<UncaughtErrorEvent>()->failure);
      })) {}

void Diagnostics::myTrace(const QString& mes, TraceLevel level, bool withPos) {
    QString line = mes;
    if (level != TraceLevel::Plain)
        line = u"{%1} %2%3"_s.arg(QChar::fromLatin1(char(level)),
                                  withPos ? state_.where() + u' ' : QString(), mes);
    // Gets `mes` without the level prefix, because lastError_ is later compared with the bare
    // message.
    if (level == TraceLevel::Error)
        announceError(mes, line);
    overlay_.myTrace(forOverlay(line, level));
    loop_.host().log(line);
}

Trace Diagnostics::trace() {
    return Trace(std::bind_front(&Diagnostics::myTrace, this));
}

void Diagnostics::announceError(const QString& mes, const QString& line) {
    lastError_ = mes;
    ++errorCount_;
    if (!mes.isEmpty())
        hTag.call(u"title", {{u"text", asTitle(mes)}});
    if (facts_.osName != u"AND")
        return;
    const QString body = escapeZenkaku(line) + u"\n※一部記号は全角表示しています。"_s;
    // Percent-encoding keeps "&" and line feeds from breaking up the address. Both arguments go in
    // at once, so the percent signs of the encoded body are not taken for place markers.
    loop_.host().openUrl(u"mailto:%1?subject=Kestovar_ERR&body=%2"_s.arg(
        loop_.host().facts().supportAddress, QString::fromLatin1(QUrl::toPercentEncoding(body))));
}

void Diagnostics::throwScriptErr(const QString& mes) {
    halt_();
    // A module prints why it fails and then throws nothing more: that line is the halt's message.
    lastHalt_ = positioned(mes.isEmpty() ? lastError_ : mes);
    // Runs after lastHalt_ is set, because printing the report is itself an error-level trace and
    // replaces lastError_.
    reportScriptErr(mes);
}

void Diagnostics::reportScriptErr(const QString& mes) {
    // A non-empty log is what marks start-up, so a breadcrumb added after endStartUp() would bring
    // back the start-up form of the report.
    const bool startingUp = !logStartup.isEmpty();
    if (errHook)
        return errHook(mes + u'\n' +
                       (startingUp ? startupLog() : state_.quotedTokens(kTokensShown)));
    if (!startingUp)
        return myTrace(mkErrMesLine(mes));
    // The breadcrumbs alone would not tell an author what went wrong.
    if (mes != lastError_)
        myTrace(mes);
    myTrace(startupLog());
}

bool Diagnostics::callAndTryCatch(const Step& fnc, const QString& label) {
    try {
        fnc();
        return true;
    } catch (const std::exception& failure) {
        const QString text = describe(failure, label + u"例外 mes="_s);
        // Traced before the halt, so lastError_ already equals `text` and a report during start-up
        // adds the breadcrumbs without printing the message twice.
        myTrace(text);
        throwScriptErr(text);
        return false;
    }
}

QString Diagnostics::mkErrMesLine(const QString& mes) const {
    return u"*** Script\n%1\n%2\n%3"_s.arg(state_.quotedTokens(kTokensShown), kTraceRule,
                                           positioned(mes));
}

QString Diagnostics::positioned(const QString& mes) const {
    return u"*** %1\n%2"_s.arg(state_.where(), mes);
}

QString Diagnostics::fnLineStr() const {
    return u"*** %1(UncaughtErr)"_s.arg(state_.where());
}

void Diagnostics::fncResvGlobalErr(const std::exception& failure) {
    const PseudoThread* thread = loop_.currentThread();
    // A Raised failure goes without the 【Error】 mark, and "-" stands for the state when no thread
    // is current.
    throwScriptErr(u"%1%2%3 th state:%4"_s.arg(
        fnLineStr(), isRaised(failure) ? QString() : u"【Error】"_s, messageOf(failure),
        thread ? QString::number(int(thread->state())) : u"-"_s));
}

} // namespace kv
