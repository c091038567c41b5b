// What MainThread offers to an embedding host.

#include "engine/Components.h"
#include "engine/MainThread.h"

namespace kv {

Components& MainThread::components() const {
    if (!components_)
        throw Error(u"The engine is not running"_s);
    return *components_;
}

void MainThread::setEnabled(bool on) {
    components().events.evtEnabled = on;
}

bool MainThread::setMemento(const Memento& memento) {
    return components().embedding->setMemento(memento);
}

void MainThread::goMemento(const Memento& memento) {
    components().embedding->goMemento(memento);
}

void MainThread::reloadScript() {
    components().embedding->reloadScript();
}

QStringList MainThread::vctLayName() const {
    const auto& trans = components().trans;
    return trans ? trans->layers().getvctLayName() : QStringList();
}

Table MainThread::hPics() const {
    const auto& trans = components().trans;
    return trans ? trans->hPics() : Table();
}

QString MainThread::searchPath(const QString& name, const std::optional<QString>& exts) const {
    return components().gateway.searchTable().searchPath(name, exts);
}

void MainThread::foreachLayAndPlg(const std::function<void(const LayerOrPlugin&)>& visit) const {
    const auto& trans = components().trans;
    if (!trans)
        return;
    trans->layers().foreachLayAndPlg([&](const StackEntry& entry) {
        if (entry.plugin)
            visit({entry.name, u"plg"_s, *entry.plugin, *entry.plugin});
        else
            visit(
                {entry.name, u"pg"_s, entry.layer->fore().object(), entry.layer->back().object()});
    });
}

Scopes& MainThread::gethScopeVal() const {
    return components().hScopeVal;
}

const std::vector<CallStack>& MainThread::getvctCS() const {
    return components().state.vctCallStk;
}

MainThread::LineAndColumns MainThread::getCS2lineCol(const Place& frame) const {
    std::shared_ptr<const Script> script;
    try {
        script = components().scripts.getCacheScr(frame.fn);
    } catch (const Raised&) {
        return {};
    }
    if (!script || frame.idx == 0 || frame.idx > script->size())
        return {};
    const auto [start, end] = script->columnsBefore(frame.idx);
    return {(*script)[frame.idx - 1].line, start, end};
}

bool MainThread::isWaiting_enter_frame() const {
    return components().events.has(components().loop, events::enterFrame);
}

QString MainThread::fnLineStr() const {
    return components().diagnostics.fnLineStr();
}

void MainThread::doFinal() {
    if (!components_)
        return;
    // The engine cannot be taken down from under its own call.
    if (inStep() || components_->embedding->isInHook()) {
        components_->interpreter.halt();
        components_->loop.post(lifetime_.guard([this] { doFinal(); }));
        return;
    }
    stepNow([] {});
    finalize();
}

} // namespace kv
