#pragma once

// The events that a script has bound to labels, and the wait during which they can fire. Local
// registrations last until the script next moves on; global ones until they are cleared. Where both
// tables have something for an event, the local one wins.

#include "engine/EventTable.h"
#include "runtime/display/InputEvents.h"

namespace kv {

class Interpreter;
class ReadMarks;
class Stage;
class TagTable;
struct ScriptState;

namespace events {
// On ScriptEvents, within the interpreter's step: before a wait is armed, and after.
inline constexpr EventType aboutToWait = "aboutToWait";
inline constexpr EventType waiting = "waiting";
} // namespace events

class ScriptEvents : public EventDispatcher {
public:
    struct Uses {
        PseudoThread& thread;
        Interpreter& interpreter;
        const ScriptState& state;
        const TagTable& hTag;
        Table& tmp;
        ReadMarks& marks;
        Stage& stage;
    };

    explicit ScriptEvents(Uses uses) : uses_(uses) {}

    // Registers, or with `del` removes. False when there is no type.
    bool addEvent(EventDispatcher& target, EventType type, Registration registration);
    // The same for an event that is passed over unless `condition` holds.
    bool addEventIf(EventDispatcher& target, EventType type, Table hArg,
                    std::function<bool()> condition);
    void clear(bool global);
    bool has(const EventDispatcher& target, EventType type) const;

    // Makes the script wait for its events. The tag that calls this returns true.
    void evtfncWait();
    // From evtfncWait() until something wakes the script.
    bool isWaiting() const;
    // For a registration's `fnc`, which must end in one of these two or in evtfncWait().
    void doEventFnc(const Registration& registration);
    void fireNamed(EventType type, const QString& name);
    bool hasNamed(EventType type, const QString& name) const {
        return findNamed(type, name) != nullptr;
    }

    // Makes the script wait for `edComp` to complete or, with `canskip`, for the player to cut that
    // short. Script events do not fire meanwhile.
    bool waitCustomEvent(const Step& onBreak, EventDispatcher* edComp, bool canskip);
    // Lets a key or a press end the wait that is being armed, after `onSkip`.
    void allowSkip(const Step& onSkip);

    // A call keeps the caller's table, and its return puts it back.
    std::shared_ptr<EventTable> hEvt1Time = std::make_shared<EventTable>();
    // While off, the player's input fires nothing.
    bool evtEnabled = true;
    // What counts as a press and as a click; a touch screen has its own.
    EventType enMDownTap = events::mouseDown;
    EventType enClickTap = events::mouseDown;

private:
    RegistrationPtr findNamed(EventType type, const QString& name) const;
    void arm(const EventTable::Entry& entry);

    Uses uses_;
    EventTable hEvtGlobal;
    bool waiting_ = false;
};

} // namespace kv
