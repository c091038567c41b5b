#pragma once

// What the layers need of the engine around them. The layer manager keeps the one copy, and every
// page refers to it.

#include "assets/RunFacts.h"
#include "core/Trace.h"
#include "runtime/display/Loader.h"
#include "runtime/loop/PseudoThread.h"
#include "script/Scopes.h"
#include "script/TagTable.h"

#include <map>

namespace kv {

class Gateway;
class Pages;

// Each loaded module's container on the stage, by the module's name.
using PluginTable = std::map<QString, std::shared_ptr<Loader>>;

struct LayerServices {
    Stage& stage;
    Gateway& gateway;
    const RunFacts& facts;
    TagTable& hTag;
    Scopes& scopes;
    const PluginTable& hPlugin;
    PseudoThread& interpreter;
    Step runAnalyze;
    Trace myTrace;

    std::function<void(const QString& text)> recText;
    std::function<void(const QString& ruby)> recText4ruby1;
    // Defines the variables of a layer that was just added. The layer lasts as long as the manager.
    std::function<void(Pages&)> fncLetAs;
    std::function<void(const QString& name, Value value)> setVal;
    std::function<bool(std::function<void()> onBreak, EventDispatcher& edComp, bool canskip)>
        waitCustomEvent;
    std::function<bool(EventDispatcher&, EventType, Table)> addEvent;
    // As addEvent, for an event that fires only while `condition` holds.
    std::function<bool(EventDispatcher&, EventType, Table, std::function<bool()> condition)>
        addEventIf;
    std::function<bool()> isSkipKeyDown;
    // Lets a game controller send `type` to the button while it has the focus. May be empty.
    std::function<void(EventListenerMng&, DisplayObject& button, EventType type)> rsvBtnEvt4GameBtn;
};

} // namespace kv
