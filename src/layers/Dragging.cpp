#include "layers/Dragging.h"

#include "runtime/display/Stage.h"
#include "script/Attributes.h"

namespace kv {
namespace {

void registerMoveEvent(PageContext& context, DisplayObject& target, Table& hArg) {
    if (!hArg.has(u"dragmove_arg") && hArg.has(u"arg"))
        hArg.set(u"dragmove_arg", hArg.get(u"arg"));

    Table registration{{u"call", true}, {u"global", true}};
    for (const QString& name : {u"fn"_s, u"label"_s, u"arg"_s}) {
        if (const Value* value = hArg.find(QString(u"dragmove_"_s + name)))
            registration.set(name, *value);
    }
    context.addEventIf(target, events::mouseMove, std::move(registration),
                       [&context] { return context.onDragEvt; });
}

} // namespace

void setDragEvt(PageContext& context, DisplayObject& target, Table& hArg,
                EventListenerMng& keeper) {
    keeper.clear();
    if (!argChk_Boolean(hArg, u"draggable", false))
        return;
    const QRectF bounds{argChk_Num(hArg, u"drag_x", 0), argChk_Num(hArg, u"drag_y", 0),
                        argChk_Num(hArg, u"drag_w", context.facts.stageW),
                        argChk_Num(hArg, u"drag_h", context.facts.stageH)};

    keeper.add(target, events::mouseDown, [&context, &target, bounds](Event& event) {
        target.startDrag(bounds);
        context.onDragEvt = true;
        event.stopImmediatePropagation();
    });
    if (hArg.has(u"dragmove_label") || hArg.has(u"dragmove_fn"))
        registerMoveEvent(context, target, hArg);

    // The bounds can hold the target back while the pointer goes on, so the release may miss it.
    for (const EventType release : {events::mouseUp, events::releaseOutside}) {
        keeper.add(target, release, [&context, &target](Event& event) {
            target.stopDrag();
            context.onDragEvt = false;
            event.stopImmediatePropagation();
        });
    }
    keeper.add(context.stage, events::mouseLeave, [&target](Event&) { target.stopDrag(); });
}

} // namespace kv
