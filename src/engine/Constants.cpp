/*
 * Fills a table with the "const." names that scripts read. Facts fixed for the run go in as plain
 * values, while changing things such as keys, pointer, clock and layer pages go in as functions
 * that ask the live object when read. Those functions hold references, so the stage, key state,
 * log, script state and layers must outlive the table's use.
 */
#include "engine/Constants.h"

#include "assets/RunFacts.h"
#include "engine/Names.h"
#include "engine/ScriptState.h"
#include "input/HeldKeys.h"
#include "layers/Pages.h"
#include "layers/TxtLayer.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"
#include "runtime/loop/Keys.h"
#include "script/MessageLog.h"

namespace kv {

void defineSystemConstants(Table& tmp, const RunFacts& facts, Stage& stage) {
    const SystemFacts& system = stage.loop().host().facts();
    const Table capabilities{{u"isDebugger", system.isDebugger},
                             {u"language", system.language},
                             {u"os", system.os},
                             {u"pixelAspectRatio", system.pixelAspectRatio},
                             {u"playerType", system.playerType},
                             {u"screenDPI", system.screenDpi},
                             {u"screenResolutionX", system.screen.width()},
                             {u"screenResolutionY", system.screen.height()},
                             {u"version", system.version}};
    for (const auto& [name, value] : capabilities)
        tmp.set(u"const.flash.system.Capabilities."_s + name, value);
    if (facts.isAIR)
        tmp.set(u"const.flash.desktop.NativeApplication.nativeApplication.runtimeVersion",
                system.runtimeVersion);
    tmp.set(names::displayState, u"normal");

    // Both parts are needed: an AIR run whose system lists no orientations publishes false here
    // and the text "default" for the two orientation names below.
    const bool turns = facts.isAIR && !system.supportedOrientations.isEmpty();
    tmp.set(names::turnsWithDevice, turns);
    const auto orientation = [&](QString (Window::*read)() const) {
        return turns ? Value::function(std::bind_front(read, &stage.window())) : u"default";
    };
    tmp.set(u"const.Stage.orientation", orientation(&Window::orientation));
    tmp.set(u"const.Stage.deviceOrientation", orientation(&Window::deviceOrientation));
    // One name per orientation, with true as its value, so a script tests whether the name exists
    // and need not search a list.
    if (turns)
        for (const QString& name : system.supportedOrientations)
            tmp.set(u"const.Stage.supportedOrientations."_s + name, true);
}

void defineGetters(Table& tmp, Stage& stage, const HeldKeys& held, const MessageLog& log,
                   const ScriptState& state) {
    const auto getter = [&tmp](Key name, Function read) {
        tmp.set(name, Value::function(std::move(read)));
    };
    // `key` is captured by value because the loop variable is gone by the time a script reads the
    // name.
    for (const unsigned key :
         {keys::alternate, keys::command, keys::control, keys::end, keys::escape, keys::back})
        getter(u"const.kv.key."_s + keyName({key}), [&held, key] { return held.isDown(key); });
    getter(u"const.kv.mouse.middle", [&held] { return held.isMiddleDown(); });
    getter(u"const.kv.last_page_text", [&log] { return log.lastPageText(); });
    getter(u"const.kv.vctCallStk.length", [&state] { return state.vctCallStk.size(); });

    // Capturing this local reference by reference binds the functions to the Host itself, so they
    // stay valid after the return.
    Host& host = stage.loop().host();
    getter(u"const.Date.getTime", [&host] { return host.localTime().toMSecsSinceEpoch(); });
    getter(u"const.flash.utils.getTimer", [&host] { return toUint32(host.now()); });
    getter(u"const.Stage.mouseX", [&stage] { return stage.pointer().x(); });
    getter(u"const.Stage.mouseY", [&stage] { return stage.pointer().y(); });
}

void defineLayerGetters(Table& tmp, const Pages& layer) {
    const QString prefix = u"const.kv.lay."_s + layer.name();
    tmp.set(prefix, true);
    // Transitions swap the pages, so each reading asks the layer again.
    const auto getter = [&](Side side, QStringView name, auto read) {
        // The three parts are filled in by one call, so a layer name that contains "%2" is not
        // itself expanded.
        tmp.set(u"%1.%2.%3"_s.arg(prefix, sideName(side), name),
                Value::function([&layer, side, read] { return read(layer.page(side)); }));
    };
    for (const Side side : {Side::Fore, Side::Back}) {
        getter(side, u"alpha", [](ILayer& page) { return page.object().alpha(); });
        getter(side, u"width", [](ILayer& page) { return page.object().width(); });
        getter(side, u"height", [](ILayer& page) { return page.object().height(); });
    }
    // The fore page answers from its display object and the back page from its own `_visible()`,
    // so the two cannot share the loop above.
    getter(Side::Fore, u"visible", [](ILayer& page) { return page.object().visible(); });
    getter(Side::Back, u"visible", [](ILayer& page) { return page._visible(); });

    // The type is checked once, on the page now in front. After a swap the former back page is
    // read through the same static_cast, so both pages of a layer must be of one type.
    if (!dynamic_cast<TxtLayer*>(&layer.fore()))
        return;
    const auto textGetter = [&](QStringView name, auto read) {
        getter(Side::Fore, name,
               [read](ILayer& page) { return (static_cast<TxtLayer&>(page).*read)(); });
    };
    textGetter(u"max_row", &TxtLayer::maxRow);
    textGetter(u"cursor_row", &TxtLayer::cursorRow);
    textGetter(u"b_alpha", &TxtLayer::bAlpha);
}

} // namespace kv
