/*
 * Binds the waiting tags to their handlers and gives [l] and [p] three ways through: pass at once
 * while skipping, sleep in auto mode, or wait for a click. Both kinds of wait take a step to run
 * at their end and then let the interpreter go on, `sleep` by way of the thread and `waitForClick`
 * by way of event tags. A handler returns true once it has set up a wait and false when it has
 * not. A request made by [set_cancel_skip] lies in `cancelSkip_` until the next wait is about to
 * begin, or until skipping reaches unread text.
 */
#include "engine/tags/WaitTags.h"

#include "engine/Diagnostics.h"
#include "engine/Interpreter.h"
#include "engine/Names.h"
#include "engine/ReadMarks.h"
#include "engine/TextOutput.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Keys.h"
#include "script/Attributes.h"

namespace kv {

WaitTags::WaitTags(Uses uses)
    : uses_(uses),
      waits_(uses.events.listen(events::aboutToWait, [this](Event&) { fncCancelSkip(); })) {
    uses.hTag.set(this, {{u"l", &WaitTags::l},
                         {u"p", &WaitTags::p},
                         {u"s", &WaitTags::s},
                         {u"wait", &WaitTags::wait},
                         {u"waitclick", &WaitTags::waitclick},
                         {u"set_cancel_skip", &WaitTags::set_cancel_skip}});
    uses.hTag.set(u"wait_thread", [this](Table&) {
        // A script that asks for a frame means its time, even during start-up.
        uses_.stage.loop().setHurried(false);
        return true;
    });
}

bool WaitTags::l(Table& hArg) {
    if (!isOn(names::tagLEnabled))
        return false;
    // `keepsSkipping` comes first because it may itself end skip mode. In mode "p" an [l] passes
    // but a [p] still waits; in mode "s" both pass.
    if (keepsSkipping() && QStringView(u"ps").contains(uses_.scopes.sys.text(names::skipMode)))
        return false;
    if (isOn(names::autoEnabled)) {
        sleep(autoWait(names::lineWait, names::lineWaitKidoku), true, [] {});
        return true;
    }
    if (argChk_Boolean(hArg, u"visible", true))
        uses_.text.showLineBreakMark(hArg);
    // The attributes are captured by value, since the click comes after this call has returned.
    waitForClick([this, hArg]() mutable { uses_.text.hideBreakmark(hArg); });
    return true;
}

bool WaitTags::p(Table& hArg) {
    const bool erases = argChk_Boolean(hArg, u"er", false) && uses_.text.hasCurrentLayer();
    // Whether to erase is settled now, while the erasing itself is left to whichever way out is
    // taken below. [er] gets a copy of the attributes.
    const Step erase = [this, hArg, erases] {
        if (erases)
            uses_.hTag.call(u"er", Table(hArg));
    };
    // No wait follows here that could run the step, so it is run directly.
    if (keepsSkipping() && uses_.scopes.sys.text(names::skipMode) == u"s") {
        erase();
        return false;
    }
    if (isOn(names::autoEnabled)) {
        // Erased in the step that goes on, so that no frame shows an empty box.
        sleep(autoWait(names::pageWait, names::pageWaitKidoku), true, erase);
        return true;
    }
    if (argChk_Boolean(hArg, u"visible", true))
        uses_.text.showPageBreakMark(hArg);
    waitForClick([this, hArg, erase]() mutable {
        uses_.text.hideBreakmark(hArg);
        erase();
    });
    return true;
}

bool WaitTags::s(Table&) {
    // The exchange clears the flag, so the time is traced at the first [s] at most.
    if (std::exchange(uses_.reportsInitTime, false))
        uses_.diagnostics.myTrace(u"ts:%1"_s.arg(toUint32(uses_.stage.loop().now())),
                                  TraceLevel::Info);
    // Nothing is registered here: what ends this wait has to have been set up by earlier tags.
    uses_.events.evtfncWait();
    return true;
}

bool WaitTags::wait(Table& hArg) {
    const double time = argChk_Num(hArg, u"time", kRequired);
    sleep(time, argChk_Boolean(hArg, u"canskip", true), [] {});
    return true;
}

bool WaitTags::waitclick(Table&) {
    waitForClick([] {});
    return true;
}

bool WaitTags::set_cancel_skip(Table& hArg) {
    // Only armed here; a second request before the first is used replaces its attributes.
    cancelSkip_ = hArg;
    uses_.text.hideBreakmark(hArg);
    // The wait that the callers return to registers its click set afresh, if it still waits.
    for (const CallStack& frame : uses_.state.vctCallStk)
        for (const EventType type : {uses_.events.enClickTap, events::middleMouseDown,
                                     events::mouseWheel, events::keyDown})
            if (frame.hEvt1Time)
                frame.hEvt1Time->remove(uses_.stage, type);
    return false;
}

void WaitTags::fncCancelSkip() {
    // Emptied before it is acted on, so one request ends skipping once, and the later waits that
    // also call this find nothing to do.
    auto hArg = std::exchange(cancelSkip_, std::nullopt);
    if (!hArg)
        return;
    uses_.text.hideBreakmark(*hArg);
    uses_.scopes.tmp.merge(
        {{names::tagLEnabled, true}, {names::skipEnabled, false}, {names::autoEnabled, false}});
    uses_.text.setNormalWaitTxtLayer();
}

bool WaitTags::keepsSkipping() {
    // Unread text ahead stops skipping unless `skipAll` is on. `fncCancelSkip` does nothing
    // without a request, which is why the flag is also cleared here by itself.
    if (isOn(names::skipEnabled) && !isOn(names::skipAll) && !uses_.marks.isNextKidoku()) {
        fncCancelSkip();
        uses_.scopes.tmp.set(names::skipEnabled, false);
    }
    return isOn(names::skipEnabled);
}

double WaitTags::autoWait(Key unread, Key read) const {
    return uses_.scopes.sys.get(uses_.marks.isKidoku() ? read : unread).toNumber();
}

void WaitTags::sleep(double msecs, bool canskip, const Step& then) {
    uses_.marks.saveKidoku();
    // The same step serves the end of the time and an early skip, so `then` runs before the script
    // goes on in either case.
    const Step resume = uses_.interpreter.step([this, then] {
        then();
        uses_.interpreter.goOn();
    });
    uses_.thread.next(resume);
    uses_.thread.sleep(toUint32(msecs));
    if (canskip)
        uses_.events.allowSkip([this, resume] { uses_.thread.next(resume); });
}

void WaitTags::waitForClick(const Step& then) {
    // If `then` fails, the events stay registered and the script does not go on. Otherwise the
    // events are cleared and the place is noted before the interpreter runs, as it may register
    // new events and move on.
    const Step evtfncGoNext = [this, then] {
        if (!uses_.diagnostics.callAndTryCatch(then, u"イベント待ちから再開"_s))
            return;
        uses_.events.clear(false);
        uses_.state.csAnalyBf = Place{uses_.state.scriptFn, uses_.state.idxToken};
        uses_.interpreter.goOn();
    };
    for (const QString& key : {u"click"_s, u"middleclick"_s, u"downwheel"_s, u"enter"_s, u"down"_s})
        uses_.eventTags.add({.hArg = {{u"key", key}}, .breakout = evtfncGoNext});
    // Skip mode is switched on before the script resumes, so that the very next [l] or [p] already
    // sees it.
    uses_.eventTags.add({.hArg = {{u"key", u"ctrl+control"}}, .breakout = [this, evtfncGoNext] {
                             skipUntilControlIsReleased();
                             evtfncGoNext();
                         }});
    uses_.events.evtfncWait();
}

void WaitTags::skipUntilControlIsReleased() {
    uses_.scopes.tmp.set(names::skipEnabled, true);
    // Other keys coming up are ignored. The subscription ends itself at the first release of
    // control, so later releases leave skip mode alone.
    controlRelease_ = uses_.stage.listen(events::keyUp, [this](Event& event) {
        if (event.as<KeyboardEvent>()->key.keyCode != keys::control)
            return;
        uses_.scopes.tmp.set(names::skipEnabled, false);
        controlRelease_.reset();
    });
}

} // namespace kv
