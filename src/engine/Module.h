#pragma once

// What a module's shared library offers. Its root is a display object that also derives from Module
// and is constructed from the stage:
//
//     class Clock : public kv::Sprite, public kv::Module {
//     public:
//         explicit Clock(kv::Stage& stage);
//         bool init(kv::Table& hArg) override;
//     };
//     KESTOVAR_MODULE(Clock)
//
// Tags cannot be taken back, so the engine keeps the root until the run ends, even when the module
// is unloaded and off the stage. A handler may therefore capture `this`.

#include "engine/KvLib.h"
#include "runtime/display/Stage.h"

namespace kv {

// Raised whenever a change to these headers, or to those they include, breaks built modules.
inline constexpr int kModuleInterface = 1;

class Module {
public:
    virtual ~Module() = default;

    // Gets the attributes of [loadplugin], and "KvLib". To fail, throw, or set "ErrMes" and return
    // false.
    virtual bool init(Table& hArg) = 0;

protected:
    // The usual beginning of init: finds the library and adds the tags, or says in "ErrMes" why
    // not.
    bool connect(Table& hArg, std::initializer_list<std::pair<QString, KvLib::TagHandler>> tags) {
        const auto refuse = [&hArg](const QString& message) {
            hArg.set(u"ErrMes", message);
            return false;
        };
        lib = hArg.get(u"KvLib").asObject<KvLib>();
        if (!lib)
            return refuse(u"KvLib == null"_s);
        const std::pair<bool, QStringView> members[] = {
            {bool(lib->getVal), u"getVal"},
            {bool(lib->setVal), u"setVal"},
            {bool(lib->callTag), u"callTag"},
            {bool(lib->addTag), u"addTag"},
            {bool(lib->buildBmpFilter), u"buildBmpFilter"}};
        for (const auto& [present, name] : members)
            if (!present)
                return refuse(u"%1 == null"_s.arg(name));
        for (const auto& [name, handler] : tags)
            if (!lib->addTag(name, handler))
                return refuse(u"addTag [%1] err."_s.arg(name));
        return true;
    }

    // Prints the message, and fails the tag or init with nothing more to say.
    [[noreturn]] void fail(const QString& message) const {
        lib->putErrMes(message);
        throw Raised({});
    }

    // The page that `layer` and `page` name, or else the container that `plugin` names. Messages
    // begin with `module`.
    DisplayObjectPtr findTarget(const Table& hArg, const QString& module) const {
        const QString layer = hArg.text(u"layer"), plugin = hArg.text(u"plugin");
        const QString prefix = u"%1 [%2] "_s.arg(module, hArg.get(u"タグ名").toString());
        if (layer.isEmpty() && plugin.isEmpty())
            fail(prefix + u"操作対象のlayerかpluginを指定して下さい"_s);
        DisplayObjectPtr target = layer.isEmpty()
                                      ? lib->getPluginDO(plugin)
                                      : lib->getLayerDO(layer, hArg.text(u"page") != u"back");
        if (!target)
            fail(prefix + (layer.isEmpty() ? u"存在しないplugin[%1]です"_s.arg(plugin)
                                           : u"存在しないlayer[%1]です"_s.arg(layer)));
        return target;
    }

    KvLibPtr lib;
};

using ModuleFactory = DisplayObjectPtr (*)(Stage& stage);

} // namespace kv

#define KESTOVAR_MODULE(Root)                                                                      \
    extern "C" [[gnu::visibility("default")]] const int kestovar_module_interface =                \
        kv::kModuleInterface;                                                                      \
    extern "C" [[gnu::visibility("default")]] const kv::ModuleFactory kestovar_module_factory =    \
        [](kv::Stage& stage) -> kv::DisplayObjectPtr { return std::make_shared<Root>(stage); };
