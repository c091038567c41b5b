#pragma once

// The variables that steer the engine: their defaults, the write triggers that give each its type
// and apply it, and the two tags that reset a scope.

#include "runtime/loop/EventListenerMng.h"
#include "script/TagTable.h"
#include "script/Variables.h"

namespace kv {

class Host;
class ReadMarks;
class Store;
class WindowTags;
struct Config;
struct RunFacts;

class Settings {
public:
    struct Uses {
        TagTable& hTag;
        Scopes& scopes;
        Variables& variables;
        const Config& config;
        RunFacts& facts;
        Host& host;
        Store& store;
        ReadMarks& marks;
        WindowTags& window;

        std::function<void(double volume)> setGlobalVolume;
        std::function<void(double msecs)> setChWait;
        std::function<void(double factor)> redrawTextBacks;
        std::function<void(bool on)> setChkFontMode;
    };

    explicit Settings(Uses uses);

    // Also gives the flags of a run their first values.
    void installTriggers();
    // A setting whose row of the store could not be read takes its default, as if never set.
    void restoreDamaged();
    // Keeps the game silent while the application is not the active one.
    void silenceInBackground(EventDispatcher& stage, EventListenerMng& keeper);

private:
    // What [clearsysvar] writes, but for the window's place.
    Table defaults() const;
    bool clearvar(Table& hArg);
    bool clearsysvar(Table& hArg);
    void onBoolean(Scope scope, Key name, std::function<void(bool)> effect = {});
    void onNumber(Key name, double def, std::function<void(double)> effect = {});

    Uses uses_;
};

} // namespace kv
