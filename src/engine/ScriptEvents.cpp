/*
 * Binds events to registrations and turns a waiting script into one that reacts to them.
 * evtfncWait() arms what both tables hold on the pseudo-thread; the first event to arrive ends the
 * wait and leads through the registration's own function or doEventFnc() to a jump, a call or a
 * breakout. An event that is turned down must arm the wait again, since its arrival has already
 * used it up. waitCustomEvent() is a separate kind of wait that leaves the tables out.
 */
#include "engine/ScriptEvents.h"

#include "core/Error.h"
#include "engine/Interpreter.h"
#include "engine/Names.h"
#include "engine/ReadMarks.h"
#include "runtime/display/Stage.h"
#include "script/Attributes.h"

namespace kv {

namespace {

// A registration without a key counts as the player's, as does one with a name not listed here.
bool comesFromPlayer(const QString& key) {
    return key != u"enter_frame" && key != u"activate" && key != u"deactivate" &&
           key != u"orientation";
}

} // namespace

bool ScriptEvents::addEvent(EventDispatcher& target, EventType type, Registration registration) {
    if (type.empty())
        return false;
    Table& hArg = registration.hArg;
    const bool call = argChk_Boolean(hArg, u"call", false);
    const bool del = argChk_Boolean(hArg, u"del", false);
    if (del && (call || !hArg.text(u"fn").isEmpty() || !hArg.text(u"label").isEmpty()))
        throw Raised(u"[event] fn/label/callとdelは同時指定できません"_s);
    EventTable& table = argChk_Boolean(hArg, u"global", false) ? hEvtGlobal : *hEvt1Time;

    if (!del) {
        // The script is fixed now, so a bare label still leads into the script that registered it
        // when the event fires from another. This has to precede the move below, as hArg refers
        // into the registration.
        hArg.set(u"fn", hArg.text(u"fn", uses_.state.scriptFn));
        table.add(target, type, std::make_shared<const Registration>(std::move(registration)));
    } else if (type == events::keyDown || type == events::mouseWheel) {
        // These types hold several names in one entry, so just the named key is taken out and the
        // others stay bound.
        table.removeName(target, type, hArg.text(u"key"));
    } else {
        table.remove(target, type);
    }
    return true;
}

bool ScriptEvents::addEventIf(EventDispatcher& target, EventType type, Table hArg,
                              std::function<bool()> condition) {
    // The condition is asked when the event arrives, not when it is registered. If it fails, the
    // script goes back to waiting.
    const auto fnc = [this, condition = std::move(condition)](Event&, const Registration& self) {
        condition() ? doEventFnc(self) : evtfncWait();
    };
    return addEvent(target, type, {std::move(hArg), fnc});
}

void ScriptEvents::clear(bool global) {
    if (global)
        hEvtGlobal = {};
    else
        hEvt1Time = std::make_shared<EventTable>();
}

bool ScriptEvents::has(const EventDispatcher& target, EventType type) const {
    return hEvt1Time->find(target, type) || hEvtGlobal.find(target, type);
}

void ScriptEvents::evtfncWait() {
    uses_.marks.saveKidoku();
    // Listeners act before anything is armed, which is when ScreenRotation applies a turn it has
    // put off.
    dispatch(events::aboutToWait);

    uses_.thread.next({});
    uses_.thread.wait();
    // The first handler to run cancels the others, so arming the local ones first lets them win.
    for (const EventTable* table : {hEvt1Time.get(), &hEvtGlobal})
        for (const EventTable::Entry& entry : table->entries())
            arm(entry);
    // Set before the notice goes out, so that isWaiting() can already hold for its listeners.
    waiting_ = true;
    dispatch(events::waiting);
}

bool ScriptEvents::isWaiting() const {
    // The flag is cleared by the handlers of arm(), so the thread's state is needed to tell when
    // something else has woken it.
    return waiting_ && uses_.thread.state() == PseudoThread::State::Waiting;
}

void ScriptEvents::arm(const EventTable::Entry& entry) {
    EventDispatcher* target = entry.target.get();
    if (!target)
        return;
    // The handler shares ownership of the registration, which may be dropped from its table while
    // it is being carried out.
    uses_.thread.event(*target, entry.type, [this, registration = entry.latest](Event& event) {
        waiting_ = false;
        uses_.interpreter.perform([&] {
            registration->fnc ? registration->fnc(event, *registration) : doEventFnc(*registration);
        });
    });
}

void ScriptEvents::doEventFnc(const Registration& registration) {
    if (!evtEnabled && comesFromPlayer(registration.hArg.text(u"key")))
        return evtfncWait();
    // The click set ends with its wait. Open calls share the table, and would get it back.
    hEvt1Time->removeBreakouts();
    // Written ahead of the breakout, so that one can read it too. Without an argument the value
    // from an earlier event stays.
    if (const Value& arg = registration.hArg.get(u"arg"); !arg.isUndefined())
        uses_.tmp.set(names::eventArg, arg);
    if (registration.breakout)
        return registration.breakout();

    // The step runs later, when the registration may be gone, so it holds its own copy of the
    // attributes.
    uses_.thread.next(uses_.interpreter.step([this, attributes = registration.hArg] {
        Table hArg = attributes;
        if (hArg.get(u"call").toBoolean()) {
            // Set up before the call is made, so that its return leads back to the tag that was
            // waiting.
            uses_.interpreter.repeatLastTag();
            hArg.set(u"clear_local_event", true);
            uses_.hTag.call(u"call", hArg);
        } else {
            // A jump gives up the local events itself, whereas a call leaves that to the tag
            // through clear_local_event.
            clear(false);
            uses_.hTag.call(u"jump", hArg);
        }
    }));
}

void ScriptEvents::fireNamed(EventType type, const QString& name) {
    const RegistrationPtr registration = findNamed(type, name);
    // The event that led here has ended the wait, so an unknown name has to start a new one.
    registration ? doEventFnc(*registration) : evtfncWait();
}

RegistrationPtr ScriptEvents::findNamed(EventType type, const QString& name) const {
    for (const EventTable* table :
         std::initializer_list<const EventTable*>{hEvt1Time.get(), &hEvtGlobal})
        if (const auto* entry = table->find(uses_.stage, type);
            entry && entry->hMerge.contains(name))
            return entry->hMerge.at(name);
    return nullptr;
}

bool ScriptEvents::waitCustomEvent(const Step& onBreak, EventDispatcher* edComp, bool canskip) {
    uses_.marks.saveKidoku();
    // Demanded even when canskip is false, where onBreak goes unused.
    if (!onBreak)
        throw Raised(u"waitCustomEvent() 引数onBreak：待機中断イベント処理が必要です"_s);
    if (!edComp)
        throw Raised(u"waitCustomEvent() 引数edComp：完了イベントディスパッチャが必要です"_s);
    uses_.thread.next({});
    uses_.thread.event(*edComp, events::complete,
                       [this](Event&) { uses_.thread.next(uses_.interpreter.step()); });
    if (canskip)
        allowSkip(onBreak);
    return true;
}

void ScriptEvents::allowSkip(const Step& onSkip) {
    for (const EventType type : {events::keyDown, enMDownTap})
        uses_.thread.event(uses_.stage, type,
                           [step = uses_.interpreter.step(onSkip)](Event&) { step(); });
}

} // namespace kv
