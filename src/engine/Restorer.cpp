/*
 * Takes a running game back to a bookmark in stages. loadFromSaveObj swaps the save scope, replays
 * the layers and hides them under a black cover; goToPlace then resets the script state and jumps;
 * restartSounds runs the pending sounds and lets the interpreter go on.
 */
#include "engine/Restorer.h"

#include "assets/LoadMng.h"
#include "engine/Interpreter.h"
#include "engine/Names.h"
#include "engine/ScriptCache.h"
#include "engine/ScriptEvents.h"
#include "engine/Store.h"
#include "layers/Trans.h"
#include "runtime/display/Stage.h"
#include "script/Attributes.h"
#include "script/MessageLog.h"

#include <QScopedValueRollback>

namespace kv {

Restorer::Restorer(Uses uses)
    : uses_(std::move(uses)), halts_(uses_.interpreter.listen(events::halted, [this](Event&) {
          // Or it would lie over the report.
          cover_->removeFromParent();
          // A halted script does not get as far as restartSounds, which otherwise ends the
          // restoring.
          restoring_ = false;
      })) {}

Restorer::~Restorer() {
    cover_->removeFromParent();
}

// The token index can be tested only if the script is already in the cache.
void Restorer::check(const Bookmark& bookmark) const {
    const auto script = uses_.scripts.getCacheScr(bookmark.hSaveVal().text(names::scriptFn));
    if (script)
        script->checkIndex(bookmark.hSaveVal().get(names::scriptIdx).toUint32());
    uses_.trans.checkAMF(bookmark.hPages());
}

void Restorer::loadFromSaveObj(Table& hArg, const Bookmark& bookmark) {
    restoring_ = true;
    uses_.events.clear(false);
    uses_.store.releaseSaveScope();
    Table& save = uses_.scopes.save;
    // Cloned, so that later writes to the scope, starting with the log below, do not reach the
    // bookmark. The old values are kept for the choice of sounds.
    const Table before = std::exchange(save, clone(bookmark.hSaveVal()));
    save.set(kLogVariable, save.text(kLogVariable) + u'\f');
    restarts_.clear();
    // With reload_sound the sounds follow the values from before the load, otherwise those of the
    // bookmark. With reset_sound off the list stays empty.
    if (argChk_Boolean(hArg, u"reset_sound", true))
        restarts_ = uses_.resetSound(hArg.get(u"reload_sound").toBoolean() ? before : save);

    // Buttons bind their labels to the current script as they are made again.
    const QString scriptFn = save.text(names::scriptFn);
    LoadMng group(uses_.gateway);
    {
        // Holds for the playback only; the state really moves to the script in goToPlace.
        const QScopedValueRollback inSavedScript(uses_.state.scriptFn, scriptFn);
        uses_.trans.playbackAMF(group, bookmark.hPages());
    }
    cover_->clearDrawing();
    cover_->fillRect(QRect({}, uses_.stage.size()), Qt::black);
    uses_.stage.addChild(cover_);

    if (!uses_.scripts.getCacheScr(scriptFn))
        uses_.scripts.load(scriptFn);
    // The bookmark and both texts are bound by value, since the step runs after this call's
    // arguments may be gone.
    uses_.thread.next(uses_.interpreter.step(std::bind_front(
        &Restorer::goToPlace, this, bookmark, hArg.text(u"fn"), hArg.text(u"label"))));
    group.join();
    group.start();
}

void Restorer::goToPlace(const Bookmark& bookmark, const QString& fn, const QString& label) {
    cover_->removeFromParent();
    ScriptState& state = uses_.state;
    const ListPtr ifStack = bookmark.vctIfStk();
    // A bookmark without a stack gets the main level of the present one.
    state.vctIfStk = IfStack(ifStack ? *ifStack : state.vctIfStk.recordMainLevel());
    state.vctCallStk.clear();
    state.reserved.clear();
    uses_.scopes.mp.clear();

    const QString scriptFn = bookmark.hSaveVal().text(names::scriptFn);
    const unsigned idx = bookmark.hSaveVal().get(names::scriptIdx).toUint32();
    uses_.interpreter.jump_light(scriptFn, uses_.scripts.getCacheScr(scriptFn), idx);
    uses_.interpreter.fncLoaded = [this] { restartSounds(); };
    // Without a label the script resumes at the saved index. With one, the label is called after
    // jump_light has set that place.
    if (label.isEmpty())
        return uses_.interpreter.jump(scriptFn, {}, idx);
    state.csAnalyBf.reset();
    uses_.hTag.call(u"call", {{u"fn", fn}, {u"label", label}});
}

// Runs one restart per step, from the back of the list: with A and B it runs B, then A, and then
// goes on.
void Restorer::restartSounds() {
    restoring_ = false;
    if (restarts_.empty())
        return uses_.interpreter.goOn();
    // Queued before the restart runs, and the list is shortened first too, so the next round finds
    // only what is left.
    uses_.thread.next(uses_.interpreter.step([this] { restartSounds(); }));
    const Step restart = restarts_.back();
    restarts_.pop_back();
    restart();
}

} // namespace kv
