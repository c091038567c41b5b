#pragma once

#include "layers/LayerStack.h"

namespace kv {

class Mixer;
class MovLayer;

// The class "mov", with the tags that steer a video.
class VideoLayers : public PageClass {
public:
    // The mixer must outlive the stack.
    VideoLayers(LayerStack& stack, Mixer& mixer);

    QString className() const override { return u"MovLayer"_s; }
    bool hasBackPage() const override { return false; }
    std::shared_ptr<ILayer> makePage() override;
    void layerAdded(Pages& layer) override;

private:
    MovLayer& pageFor(Table& hArg) const;

    LayerStack& stack_;
    Mixer& mixer_;
    QString strMovlay; // the first video layer: the tags' default
};

} // namespace kv
