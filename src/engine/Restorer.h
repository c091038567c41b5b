#pragma once

// Puts the game back into the state of a bookmark: variables, layers, sound and the place in the
// script. That takes several steps, since pictures, the script and the music must load, and a black
// cover hides the stage meanwhile.

#include "engine/Bookmark.h"
#include "runtime/display/Shape.h"
#include "runtime/loop/PseudoThread.h"
#include "script/Scopes.h"

namespace kv {

class Gateway;
class Interpreter;
class ScriptCache;
class ScriptEvents;
class Store;
class TagTable;
class Trans;
struct ScriptState;

class Restorer {
public:
    struct Uses {
        const TagTable& hTag;
        Scopes& scopes;
        ScriptState& state;
        PseudoThread& thread;
        Interpreter& interpreter;
        ScriptCache& scripts;
        ScriptEvents& events;
        Store& store;
        Gateway& gateway;
        Trans& trans;
        Stage& stage;
        // Stops all sound, and gives the steps that start again what loops according to a scope.
        std::function<std::vector<Step>(const Table& save)> resetSound;
    };

    explicit Restorer(Uses uses);
    ~Restorer();

    // Fails if the bookmark could not be restored, and changes nothing.
    void check(const Bookmark& bookmark) const;
    // For a bookmark that has passed check(), within the interpreter's step, which then ends. Reads
    // `fn`, `label`, `reset_sound` and `reload_sound`.
    void loadFromSaveObj(Table& hArg, const Bookmark& bookmark);
    bool isRestoring() const { return restoring_; }

private:
    void goToPlace(const Bookmark& bookmark, const QString& fn, const QString& label);
    void restartSounds();

    Uses uses_;
    std::shared_ptr<Shape> cover_ = std::make_shared<Shape>();
    std::vector<Step> restarts_;
    bool restoring_ = false;
    Subscription halts_;
};

} // namespace kv
