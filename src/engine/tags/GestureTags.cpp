/*
 * Lets a script attach labels to multi-finger taps, two-finger moves and swipes. [gesture_event]
 * registers a handler on the stage for each gesture attribute that is given, and when the gesture
 * comes, the handler adds its direction to the arguments or to tmp and then runs the registration.
 */
#include "engine/tags/GestureTags.h"

#include "engine/ScriptEvents.h"
#include "input/TapStateMng.h"
#include "runtime/display/Stage.h"
#include "script/Attributes.h"
#include "script/TagTable.h"

namespace kv {

namespace {

constexpr std::pair<Key, EventType> kGestures[] = {{u"swipe", KvTouchEvent::KV_SWIPE},
                                                   {u"f2tap", KvTouchEvent::KV_F2TAP},
                                                   {u"f2move", KvTouchEvent::KV_F2MOVE},
                                                   {u"f3tap", KvTouchEvent::KV_F3TAP}};

// Tells the script which way the fingers went.
void describeGesture(const KvTouchEvent& gesture, Table& hArg, Table& tmp) {
    if (gesture.type() == KvTouchEvent::KV_SWIPE) {
        // A swipe's direction is taken from where the finger began to where it is now, and reaches
        // the script as arg.
        hArg.set(u"arg", TapStateMng::getUdlr(gesture.begin_e->position, gesture.e->position));
    } else if (gesture.type() == KvTouchEvent::KV_F2MOVE) {
        const QPointF old = gesture.old_e->position, now = gesture.e->position,
                      other = gesture.e2->position;
        // The second finger is the fixed point against which the old and new positions of the
        // first are compared.
        tmp.set(u"const.kv.eventArg.pinchOpen", TapStateMng::isPinchOpen(old, now, other));
        tmp.set(u"const.kv.eventArg.clockwise", TapStateMng::isClockwise(old, now, other));
    }
}

} // namespace

void addGestureTags(TagTable& hTag, ScriptEvents& events, Stage& stage, Table& tmp) {
    const auto fire = [&events, &tmp](Event& event, const Registration& self) {
        // A fresh copy for each firing, so the direction of one swipe does not stay in the
        // registered arguments.
        Registration fired{self.hArg};
        describeGesture(*event.as<KvTouchEvent>(), fired.hArg, tmp);
        events.doEventFnc(fired);
    };
    hTag.set(u"gesture_event", [&events, &stage, fire](Table& hArg) {
        if (events.enMDownTap != KvTouchEvent::KV_TAP)
            return false;
        // One tag may name several gestures; each gets its own registration with its own copy of
        // the arguments.
        for (const auto& [attribute, type] : kGestures) {
            if (hArg.text(attribute).isEmpty())
                continue;
            Registration registration{hArg, fire};
            // With del the attribute only says which gesture is meant, so its value is not made
            // the label.
            if (!argChk_Boolean(hArg, u"del", false))
                registration.hArg.set(u"label", hArg.get(attribute));
            events.addEvent(stage, type, std::move(registration));
        }
        return false;
    });
}

} // namespace kv
