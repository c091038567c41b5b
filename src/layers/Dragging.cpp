#include "layers/Dragging.h"

#include "runtime/display/Stage.h"
#include "script/Attributes.h"
#include "script/EventAttributes.h"

namespace kv {
namespace {

void registerMoveEvent(PageContext& context, DisplayObject& target, Table& hArg) {
    if (!hArg.has(u"dragmove_arg") && hArg.has(u"arg"))
        hArg.set(u"dragmove_arg", hArg.get(u"arg"));

    Table registration = eventRegistration(hArg, u"dragmove_"_s);
    registration.merge({{u"call", true}, {u"global", true}});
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
    // Where a click wait listens for whole clicks, as on a touch screen, it must not see this one.
    keeper.add(target, events::click, [](Event& event) { event.stopPropagation(); });
    keeper.add(context.stage, events::mouseLeave, [&target](Event&) { target.stopDrag(); });
}

} // namespace kv
