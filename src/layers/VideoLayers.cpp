/*
 * Registers the video tags and passes each to a MovLayer page on the fore side, found through the
 * stack with the first layer added as the default.
 */
#include "layers/VideoLayers.h"

#include "layers/MovLayer.h"

namespace kv {

VideoLayers::VideoLayers(LayerStack& stack, Mixer& mixer) : stack_(stack), mixer_(mixer) {
    TagTable& hTag = stack.context().hTag;
    const std::pair<Key, bool (MovLayer::*)(Table&)> tags[] = {
        {u"wv", &MovLayer::wv},
        {u"pausevideo", &MovLayer::pausevideo},
        {u"resumevideo", &MovLayer::resumevideo},
        {u"toggle_pausevideo", &MovLayer::toggle_pausevideo},
        {u"seekvideo", &MovLayer::seek}};
    // The handlers keep `this`, so this object must outlive their use. The member pointer is
    // copied, because tags ends with the constructor.
    for (const auto& tag : tags)
        hTag.set(tag.first, [this, handler = tag.second](Table& hArg) {
            return (pageFor(hArg).*handler)(hArg);
        });
    hTag.set(u"rewindvideo", [this](Table& hArg) {
        hArg.set(u"offset", 0);
        return pageFor(hArg).seek(hArg);
    });
}

std::shared_ptr<ILayer> VideoLayers::makePage() {
    return std::make_shared<MovLayer>(stack_.context(), mixer_);
}

void VideoLayers::layerAdded(Pages& layer) {
    if (strMovlay.isEmpty())
        strMovlay = layer.name();
}

MovLayer& VideoLayers::pageFor(Table& hArg) const {
    // Overwrites any page the script gave, so a back page cannot be addressed.
    hArg.set(u"page", u"fore");
    return stack_.getPageAs<MovLayer>(hArg, strMovlay, className());
}

} // namespace kv
