#include "layers/VideoLayers.h"

#include "core/Error.h"
#include "layers/MovLayer.h"

namespace kv {

VideoLayers::VideoLayers(LayerStack& stack, Mixer& mixer) : stack_(stack), mixer_(mixer) {
    TagTable& hTag = stack.context().hTag;
    const std::pair<QString, bool (MovLayer::*)(Table&)> tags[] = {
        {u"wv"_s, &MovLayer::wv},
        {u"pausevideo"_s, &MovLayer::pausevideo},
        {u"resumevideo"_s, &MovLayer::resumevideo},
        {u"toggle_pausevideo"_s, &MovLayer::toggle_pausevideo},
        {u"seekvideo"_s, &MovLayer::seek}};
    for (const auto& tag : tags)
        hTag.set(tag.first,
                 [this, tag](Table& hArg) { return (pageFor(hArg, tag.first).*tag.second)(hArg); });
    hTag.set(u"rewindvideo", [this](Table& hArg) {
        hArg.set(u"offset", 0);
        return pageFor(hArg, u"rewindvideo"_s).seek(hArg);
    });
}

std::shared_ptr<ILayer> VideoLayers::makePage() {
    return std::make_shared<MovLayer>(stack_.context(), mixer_);
}

void VideoLayers::layerAdded(Pages& layer) {
    if (strMovlay.isEmpty())
        strMovlay = layer.name();
}

MovLayer& VideoLayers::pageFor(Table& hArg, const QString& tag) const {
    Pages& layer = stack_.argChk_layer(hArg, strMovlay);
    hArg.set(u"page", u"fore");
    if (auto* page = dynamic_cast<MovLayer*>(&layer.fore()))
        return *page;
    throw Raised(u"[%1] %2はMovLayerではありません"_s.arg(tag, layer.name()));
}

} // namespace kv
