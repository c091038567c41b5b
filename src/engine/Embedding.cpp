/*
 * Connects an embedding host's hooks to the engine and lets the host take the script to a memento.
 * Hooks run through callHook, which counts them so that a request made inside one is put off. Such
 * a request is stored in fncGoMemento and carried out when `shpEvtDummy` dispatches a change to a
 * thread that armWakeUp has made listen. If nothing listens yet, the request stays stored until
 * the next arming.
 */
#include "engine/Embedding.h"

#include "assets/LoadMng.h"
#include "engine/Components.h"
#include "engine/Names.h"
#include "sound/SoundVariables.h"

#include <QScopeGuard>

namespace kv {

Embedding::Embedding(Components& engine, MainThread& handle, Hooks hooks)
    : engine_(engine), hHook(std::move(hooks)),
      reminder_(engine.loop, [this] { shpEvtDummy.dispatch(events::change); }) {
    if (hHook.cnv_path)
        engine.facts.cnv_path = hHook.cnv_path;
    if (hHook.waiting) {
        listeners_.add(engine.events, events::waiting, [this, &handle](Event&) {
            armWakeUp();
            callHook([&] { hHook.waiting(createMemento(), handle); });
        });
    }
    if (hHook.cr) {
        // The interpreter calls this with idxToken already past the line feeds but lineNum not yet
        // advanced, so the memento names the line that they end.
        engine.interpreter.onLineFeeds = [this](unsigned count) {
            callHook([&] { hHook.cr(createMemento(), count); });
        };
    }
    if (hHook.err) {
        listeners_.add(engine.interpreter, events::halted, [this](Event&) { armWakeUp(); });
        engine.diagnostics.errHook = [this, &handle](const QString& text) {
            is_err = true;
            callHook([&] { hHook.err(createMemento(), handle, text); });
        };
    }
}

void Embedding::callInitHook() const {
    if (hHook.init)
        callHook([this] {
            hHook.init(engine_.lib, engine_.hScopeVal, engine_.hTag, engine_.gateway.config());
        });
}

bool Embedding::setMemento(const Memento& memento) {
    if (is_err || !engine_.trans)
        return false;
    // Compared before the pages are restored: if the memento names the track already saved, the
    // sound is left alone; otherwise everything stops and the new track, if there is one, starts.
    const QString music = memento.hSaveVal().text(kFnBgm);
    if (music != engine_.hScopeVal.save.text(kFnBgm)) {
        engine_.hTag.call(u"stop_allse");
        if (!music.isEmpty())
            engine_.hTag.call(u"playbgm", {{u"fn", music}, {u"join", false}});
    }
    LoadMng group(engine_.gateway);
    withTextRecorded([&] { engine_.trans->playbackAMF(group, memento.hPages()); });
    group.start();
    return true;
}

void Embedding::goMemento(const Memento& memento) {
    // The memento is captured by value, since the action may run long after this call has
    // returned.
    wakeUp([this, memento] {
        Table save = memento.hSaveVal();
        save.merge({{names::scriptFn, memento.scriptFn}, {names::scriptIdx, memento.idxToken}});
        Table hArg{{u"fn", memento.scriptFn}};
        withTextRecorded([&] {
            engine_.bookmarkTags->reload(hArg, {save, memento.hPages(), std::nullopt});
        });
    });
}

void Embedding::reloadScript() {
    wakeUp([this] { engine_.hTag.call(u"reload_script"); });
}

Memento Embedding::createMemento() const {
    Table layers;
    if (engine_.trans)
        withTextRecorded([&] { engine_.trans->recordAMF({}, layers); });
    Memento memento(layers, engine_.hScopeVal);

    const ScriptState& state = engine_.state;
    if (!state.script || state.idxToken == 0)
        return memento;
    memento.scriptFn = state.scriptFn;
    // idxToken points at the next token, so 8 is recorded as 7, the token last taken. The check
    // for 0 above keeps this from wrapping round.
    memento.idxToken = state.idxToken - 1;
    memento.lineNum = state.lineNum;
    // Right after a line feed, nothing of the new line has been taken.
    if ((*state.script)[memento.idxToken].line == state.lineNum)
        std::tie(memento.colNumS, memento.colNumE) = state.script->columnsBefore(state.idxToken);
    return memento;
}

void Embedding::callHook(const Step& hook) const {
    ++hooksRunning_;
    // Counts down even when the hook throws; otherwise later requests would be put off as if still
    // inside it.
    const auto leave = qScopeGuard([this] { --hooksRunning_; });
    hook();
}

void Embedding::withTextRecorded(const Step& action) const {
    TextContext& text = engine_.textLayers->textContext();
    text.chgModeRecordTxt(true);
    // Turns recording off rather than back to its former state, so these calls must not be nested.
    const auto restore = qScopeGuard([&text] { text.chgModeRecordTxt(false); });
    action();
}

void Embedding::armWakeUp() {
    if (!engine_.bookmarkTags)
        return;
    engine_.thread.event(shpEvtDummy, events::change, [this](Event&) {
        // Comes first because perform() merely parks again while the interpreter is halted.
        engine_.interpreter.revive();
        engine_.interpreter.perform(std::exchange(fncGoMemento, {}));
    });
    if (fncGoMemento)
        reminder_.start(0);
}

void Embedding::wakeUp(Step action) {
    // A newer request replaces one still pending, so the last one wins.
    fncGoMemento = std::move(action);
    // From within a hook the wait is not armed yet, or the report not yet over.
    if (isInHook()) {
        reminder_.start(0);
        return;
    }
    // Cancels a reminder left from an earlier request, as the dispatch below does its work.
    reminder_.stop();
    shpEvtDummy.dispatch(events::change);
}

} // namespace kv
