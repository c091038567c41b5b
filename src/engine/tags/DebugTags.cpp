/*
 * Registers the tags that write script state to the trace. [trace] prints one message with its
 * place, [dump_val] the four variable scopes, and [dump_stack] the current position followed by
 * the call frames. Both dumps print their tables through dumpTable. The handlers refer to the
 * scopes and the state instead of copying them, so they show the values at the time of the call,
 * and both must outlive the tag table's use of them.
 */
#include "engine/tags/DebugTags.h"

#include "engine/Diagnostics.h"

namespace kv {

namespace {

void dumpTable(const Trace& myTrace, const QString& heading, const Table& table) {
    myTrace(heading, TraceLevel::Plain);
    for (const auto& [name, stored] : table) {
        // A stored function is a getter: it is called, and its result is printed in its place.
        // Byte arrays are shown by size alone.
        const FunctionPtr getter = stored.asFunction();
        const Value value = getter ? (*getter)() : stored;
        const QByteArray* bytes = value.asBytes();
        myTrace(
            u"   %1: %2"_s.arg(name, bytes ? u"[%1 bytes]"_s.arg(bytes->size()) : value.toString()),
            TraceLevel::Plain);
    }
}

// Works on a copy of the arguments, so that the extra entries never reach the real frame. An
// argument that has one of these names is overwritten in the copy.
Table frameData(const CallStack& frame) {
    Table data = frame.hArg;
    if (const auto& place = frame.csAnalyBf)
        data.set(u"csAnalyBf", u"[fn:%1, idx:%2, hArg:%3]"_s.arg(
                                   place->fn, QString::number(place->idx), Object().toString()));
    // An empty table only marks that the frame holds saved events; their contents are not listed.
    if (frame.hEvt1Time)
        data.set(u"const.kv.hEvt1Time", Table());
    if (frame.hMpVal)
        data.set(u"const.kv.hMpVal", *frame.hMpVal);
    // Only the text of the last reserved token is shown, however many are waiting.
    if (!frame.reserved.empty())
        data.set(u"const.kv.strReserveToken", frame.reserved.back().text);
    return data;
}

} // namespace

void addDebugTags(TagTable& hTag, const Scopes& scopes, const ScriptState& state,
                  const Trace& myTrace) {
    hTag.set(u"trace", [&state, myTrace](Table& hArg) {
        // Without a text attribute the message becomes "(text is undefined)".
        const QString text =
            hArg.text(u"text", u"(text is %1)"_s.arg(hArg.get(u"text").toString()));
        myTrace(u"(%1) %2"_s.arg(state.where(), text), TraceLevel::Info);
        return false;
    });

    hTag.set(u"dump_val", [&scopes, myTrace](Table&) {
        myTrace(kTraceRule, TraceLevel::Plain);
        myTrace(u"*** dump Val"_s, TraceLevel::Debug);
        dumpTable(myTrace, u"sys:"_s, scopes.sys);
        dumpTable(myTrace, u"save:"_s, scopes.save);
        dumpTable(myTrace, u"tmp:"_s, scopes.tmp);
        dumpTable(myTrace, u"mp:"_s, scopes.mp);
        return false;
    });

    hTag.set(u"dump_stack", [&state, myTrace](Table&) {
        myTrace(kTraceRule, TraceLevel::Plain);
        myTrace(u"*** dump Stack"_s, TraceLevel::Debug);
        myTrace(u"[callstack] len=%1 now:[fn:%2, idx:%3, ...]"_s.arg(
                    QString::number(state.vctCallStk.size()), state.scriptFn,
                    QString::number(state.idxToken)),
                TraceLevel::Info);
        // Numbered from the oldest frame, cs[0]; the last one printed is the one that [return]
        // would take.
        for (int i = 0; const CallStack& frame : state.vctCallStk) {
            myTrace(u"\tcs[%1] fn:%2 idx:%3 hArg:"_s.arg(QString::number(i++), frame.fn,
                                                         QString::number(frame.idx)),
                    TraceLevel::Debug);
            dumpTable(myTrace, u"cs.hArg:"_s, frameData(frame));
        }
        return false;
    });
}

} // namespace kv
