/*
 * Turns the key attribute of [event] into an event source and type, and registers a handler there.
 * Keys, wheel directions and frame counts need handlers of their own, which add chooses by type;
 * other registrations go on with the function they came with. Key and wheel handlers do not run
 * the registration directly but build a name from the event and let ScriptEvents fire whatever is
 * registered under it.
 */
#include "engine/tags/EventTags.h"

#include "assets/RunFacts.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"
#include "runtime/loop/Keys.h"
#include "script/Attributes.h"

namespace kv {

EventTags::EventTags(TagTable& hTag, ScriptEvents& events, Stage& stage, const RunFacts& facts)
    : events_(events), stage_(stage) {
    Stage* const withThreeButtons = hasThreeButtons(facts) ? &stage : nullptr;
    const bool turns = facts.isAIR && !stage.loop().host().facts().supportedOrientations.isEmpty();
    // A null target keeps a name known although its event cannot happen here, so that add does not
    // take it for a keyboard key. Both wheel names share one event type and are told apart when it
    // fires.
    hKey2Event = {
        {u"click"_s, {&stage, events.enClickTap}},
        {u"rightclick"_s, {withThreeButtons, events::rightMouseDown}},
        {u"middleclick"_s, {withThreeButtons, events::middleMouseDown}},
        {u"upwheel"_s, {&stage, events::mouseWheel}},
        {u"downwheel"_s, {&stage, events::mouseWheel}},
        {u"enter_frame"_s, {&stage.loop(), events::enterFrame}},
        {u"activate"_s, {&stage, events::activate}},
        {u"deactivate"_s, {&stage, events::deactivate}},
        {u"orientation"_s, {turns ? &stage : nullptr, events::orientationChange}},
    };
    hTag.set(u"event", [this](Table& hArg) {
        add({hArg});
        return false;
    });
    hTag.set(u"clear_event", [this](Table& hArg) {
        events_.clear(argChk_Boolean(hArg, u"global", false));
        return false;
    });
}

void EventTags::addNamedEvent(const QString& key, EventDispatcher* target, EventType type) {
    hKey2Event[key] = {target, type};
}

void EventTags::add(Registration registration) {
    const QString key = requiredText(registration.hArg, u"event", u"key");
    const auto named = hKey2Event.find(key);
    // A name not in the map is taken as a key on the stage, so an unknown word raises no error.
    const auto [target, type] =
        named == hKey2Event.end() ? Source{&stage_, events::keyDown} : named->second;
    if (!target)
        return;

    if (type == events::keyDown) {
        // The event is kept under the name alternate, so a script may write option for the same
        // key.
        if (key == u"option")
            registration.hArg.set(u"key", u"alternate");
        registration.fnc = [this](Event& event, auto&) {
            keyPressed(event.as<KeyboardEvent>()->key);
        };
    } else if (type == events::mouseWheel) {
        registration.fnc = [this](Event& event, auto&) {
            // A delta of exactly zero counts as downwheel.
            events_.fireNamed(event.type(),
                              event.as<MouseEvent>()->delta > 0 ? u"upwheel"_s : u"downwheel"_s);
        };
    } else if (type == events::enterFrame) {
        countFrames(registration);
    }
    events_.addEvent(*target, type, std::move(registration));
}

// The prefixes are added in a fixed order, so a script must write alt+ctrl+shift+ in that order
// for its name to match.
void EventTags::keyPressed(const KeyStroke& key) {
    QString name;
    if (key.modifiers.alt)
        name += u"alt+";
    if (key.modifiers.ctrl)
        name += u"ctrl+";
    if (key.modifiers.shift)
        name += u"shift+";
    name += keyName(key);
    // Alt is its own modifier, so its bare name would never match.
    if (name == u"alt+alternate" && !events_.hasNamed(events::keyDown, name))
        name = keyName(key);
    events_.fireNamed(events::keyDown, name);
}

void EventTags::countFrames(Registration& registration) {
    constexpr double kDefaultPeriod = 10;
    const double period = argChk_Num(registration.hArg, u"frame", kDefaultPeriod);
    const bool repeats = argChk_Boolean(registration.hArg, u"global", false) ||
                         argChk_Boolean(registration.hArg, u"call", false);
    // The count belongs to the object, not to the handler, so it starts again from zero at each
    // registration.
    frames_ = 0;
    registration.fnc = [=, this, fired = false](Event&, const Registration& self) mutable {
        // With frame=3 the first two frames raise the count to 1 and 2 and only wait; the third
        // reaches 3, resets the count and fires. Without global or call, fired then keeps the
        // handler waiting and the count is no longer raised.
        if ((fired && !repeats) || ++frames_ < period)
            return events_.evtfncWait();
        frames_ = 0;
        fired = true;
        events_.doEventFnc(self);
    };
}

} // namespace kv
