#pragma once

// All that a module, or an embedding host, can ask of the engine. One KvLib lasts for a whole run;
// a module finds it in the table that its init is given. Failures are thrown, and when they pass
// through a tag handler they become script errors. See docs/modules.md.

#include "core/Error.h"
#include "core/Table.h"
#include "core/Trace.h"
#include "runtime/display/PicFormat.h"

#include <optional>

namespace kv {

struct KvLib final : Object {
    // The same contract as every tag's: true ends the interpreter's step.
    using TagHandler = std::function<bool(Table& hArg)>;

    // The optional arguments of a few members need more than a std::function offers.
    struct SetVal : std::function<void(const QString&, Value, bool)> {
        void operator()(const QString& name, Value value, bool autoCast = true) const {
            function::operator()(name, std::move(value), autoCast);
        }
    };
    struct CallTag : std::function<bool(const QString&, Table&)> {
        using function::operator();
        bool operator()(const QString& name, Table&& hArg = {}) const {
            return (*this)(name, hArg);
        }
    };

    std::function<Value(const QString& name)> getVal;
    SetVal setVal;
    // Runs a handler on the table as it is: no `cond`, no "&", no "%".
    CallTag callTag;
    // False for an empty name or handler; a name that is taken fails.
    std::function<bool(const QString& name, TagHandler handler)> addTag;
    // Binds an event to a label as [event] does. `type` must be a literal.
    std::function<bool(EventDispatcher& target, EventType type, Table registration)> addEvent;
    Trace putErrMes;

    // A default of kNaN makes the attribute required.
    std::function<double(Table& hArg, Key name, double def)> argChk_Num;
    std::function<bool(Table& hArg, Key name, bool def)> argChk_Boolean;
    // `exts` are separated by "|".
    std::function<QString(const QString& name, const std::optional<QString>& exts)> searchPath;

    std::function<DisplayObjectPtr(const QString& layer, bool fore)> getLayerDO;
    std::function<DisplayObjectPtr(const QString& name)> getPluginDO;
    // Draws what `page`, `layer` and `plugin` name over `bitmap`.
    std::function<void(QImage& bitmap, Table& hArg)> getSnapshot;
    // The script waits until `edComp` dispatches events::complete or, with `canskip`, until a key
    // or a press, which calls `onBreak` first. The tag returns the result.
    std::function<bool(std::function<void()> onBreak, EventDispatcher* edComp, bool canskip)>
        waitCustomEvent;
    // Null when `filter` names no kind of filter.
    std::function<FilterPtr(Table& hArg)> buildBmpFilter;

    std::function<unsigned()> getSwfVersion;
    std::function<bool()> getIsAIR;
    std::function<void(const QString& ext, PicFormat::GetDo getDo, PicFormat::Ba2Pic ba2pic)>
        addPicFormat;
};

using KvLibPtr = std::shared_ptr<KvLib>;

} // namespace kv
