#pragma once

// The tags that wait for the player or for time, and skip and auto mode, which let [l] and [p] pass
// without a click.

#include "engine/tags/EventTags.h"
#include "script/Scopes.h"

namespace kv {

class Diagnostics;
class TextOutput;

class WaitTags {
public:
    struct Uses {
        TagTable& hTag;
        Scopes& scopes;
        ScriptState& state;
        PseudoThread& thread;
        Interpreter& interpreter;
        ScriptEvents& events;
        EventTags& eventTags;
        ReadMarks& marks;
        Diagnostics& diagnostics;
        TextOutput& text;
        Stage& stage;
        bool reportsInitTime;
    };

    explicit WaitTags(Uses uses);

    // Ends skip and auto mode, if [set_cancel_skip] has asked for that.
    void fncCancelSkip();

private:
    bool l(Table& hArg);
    bool p(Table& hArg);
    bool s(Table& hArg);
    bool wait(Table& hArg);
    bool waitclick(Table& hArg);
    bool set_cancel_skip(Table& hArg);

    // Whether skip mode is on, and goes on into what comes next.
    bool keepsSkipping();
    bool isOn(Key flag) const { return uses_.scopes.tmp.get(flag).toBoolean(); }
    double autoWait(Key unread, Key read) const;
    // `then` runs when the wait ends, before the script goes on.
    void sleep(double msecs, bool canskip, const Step& then);
    void waitForClick(const Step& then);
    void skipUntilControlIsReleased();

    Uses uses_;
    std::optional<Table> cancelSkip_; // the attributes of the tag that armed it
    Subscription controlRelease_;
    Subscription waits_;
};

} // namespace kv
