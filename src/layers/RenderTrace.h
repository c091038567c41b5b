#pragma once

#include "layers/LayerStack.h"

namespace kv {

// The configuration's render_dt: forces a full redraw after every second's worth of frames, and
// traces for each layer on show how long that really took.
class RenderTrace {
public:
    explicit RenderTrace(const LayerStack& stack);

    void layerAdded(const Pages& layer);

private:
    void countFrame();

    const LayerStack& stack_;
    std::map<const Pages*, double> lastRender_;
    int frames_ = 0;
    Subscription onFrame_;
};

} // namespace kv
