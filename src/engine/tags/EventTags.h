#pragma once

#include "engine/ScriptEvents.h"
#include "script/TagTable.h"

namespace kv {

struct RunFacts;

// [event] and [clear_event]: from the names of keys and happenings to registrations.
class EventTags {
public:
    EventTags(TagTable& hTag, ScriptEvents& events, Stage& stage, const RunFacts& facts);

    // Makes `key` name an event that is no key press. Without a target it is known, but on this
    // system it never happens.
    void addNamedEvent(const QString& key, EventDispatcher* target, EventType type);
    // What [event] does, for a registration that may have a breakout.
    void add(Registration registration);

private:
    struct Source {
        EventDispatcher* target;
        EventType type;
    };

    void keyPressed(const KeyStroke& key);
    void countFrames(Registration& registration);

    ScriptEvents& events_;
    Stage& stage_;
    std::map<QString, Source> hKey2Event;
    double frames_ = 0;
};

} // namespace kv
