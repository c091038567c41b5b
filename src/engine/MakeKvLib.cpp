#include "engine/MakeKvLib.h"

#include "engine/Components.h"
#include "layers/FilterFactory.h"
#include "script/Attributes.h"

namespace kv {

namespace {

DisplayObjectPtr getPluginDO(const PluginTable& hPlugin, const QString& name) {
    if (name.isEmpty())
        throw Raised(u"getPluginDO() nameは必須です"_s);
    if (!hPlugin.contains(name))
        throw Raised(u"getPluginDO() module【%1】がロードされていません"_s.arg(name));
    return hPlugin.at(name);
}

} // namespace

KvLibPtr makeKvLib(Components& engine) {
    auto lib = std::make_shared<KvLib>();
    lib->getVal = [&engine](const QString& name) { return engine.variables.getVal(name); };
    lib->setVal = {[&engine](const QString& name, Value value, bool autoCast) {
        engine.variables.setVal(name, std::move(value), autoCast);
    }};
    lib->callTag = {[&engine](const QString& name, Table& hArg) {
        return (engine.hTagForCalls ? *engine.hTagForCalls : engine.hTag).call(name, hArg);
    }};
    lib->addTag = [&engine](const QString& name, TagHandler handler) {
        if (name.isEmpty() || !handler)
            return false;
        engine.hTag.define(name, std::move(handler),
                           {TagTable::Origin::By::Plugin, engine.state.lastTokens(1)});
        return true;
    };
    lib->addEvent = [&engine](EventDispatcher& target, EventType type, Table registration) {
        return engine.events.addEvent(target, type, {std::move(registration)});
    };
    lib->putErrMes = engine.diagnostics.trace();
    lib->argChk_Num = argChk_Num;
    lib->argChk_Boolean = argChk_Boolean;
    lib->searchPath = [&engine](const QString& name, const std::optional<QString>& exts) {
        return engine.gateway.searchTable().searchPath(name, exts);
    };
    lib->getLayerDO = [&engine](const QString& layer, bool fore) {
        return engine.trans->layers().getLayerDO(layer, fore).shared_from_this();
    };
    lib->getPluginDO = std::bind_front(getPluginDO, std::cref(engine.hPlugin));
    lib->getSnapshot = std::bind_front(&Trans::snapshotWithPlugin, &*engine.trans);
    lib->waitCustomEvent = std::bind_front(&ScriptEvents::waitCustomEvent, &engine.events);
    lib->buildBmpFilter = FilterFactory::build;
    lib->getSwfVersion = [&engine] { return engine.facts.swfVersion; };
    lib->getIsAIR = [&engine] { return engine.facts.isAIR; };
    lib->addPicFormat = std::bind_front(&Gateway::addPicFormat, &engine.gateway);
    return lib;
}

} // namespace kv
