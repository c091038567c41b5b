/*
 * Counts frames and, once frameRate() of them have passed, invalidates the whole stage and traces
 * for each layer on show the time since its last report. layerAdded traces a new layer's place in
 * the stage and sets the time its first interval starts from.
 */
#include "layers/RenderTrace.h"

#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"

namespace kv {

RenderTrace::RenderTrace(const LayerStack& stack)
    : stack_(stack), onFrame_(stack.context().stage.loop().listen(
                         events::enterFrame, [this](Event&) { countFrame(); })) {}

void RenderTrace::layerAdded(const Pages& layer) {
    const PageContext& context = stack_.context();
    const auto indexOf = [&](ILayer& page) {
        return QString::number(context.stage.childIndex(page.object()));
    };
    context.myTrace(u"RENDER init o:[object %1] idx:%2,%3 name:%4"_s.arg(
                        layer.pageClass().className(),
                        layer.isSinglePage() ? u"NULL"_s : indexOf(layer.back()),
                        indexOf(layer.fore()), layer.name()),
                    TraceLevel::Info);
    lastRender_[&layer] = context.stage.loop().now();
}

void RenderTrace::countFrame() {
    const PageContext& context = stack_.context();
    const FrameLoop& loop = context.stage.loop();
    if (++frames_ < loop.frameRate())
        return;
    frames_ = 0;
    context.myTrace(u"invalidate"_s, TraceLevel::Debug);
    context.stage.invalidateAll();

    for (const Pages* layer : stack_.all()) {
        if (!layer->fore().object().visible())
            continue;
        // The exchange stores the new time while yielding the old one. Hidden layers are skipped
        // before this, so the first interval after a layer reappears includes the time it was
        // hidden.
        const double interval = loop.now() - std::exchange(lastRender_[layer], loop.now());
        context.myTrace(
            u"\tRENDER lay:%1 dt:%2"_s.arg(layer->name(), QString::number(toInt32(interval))),
            TraceLevel::Info);
    }
}

} // namespace kv
