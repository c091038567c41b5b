#pragma once

#include "layers/LayerServices.h"

namespace kv {

// What every page and button is made with: the engine's services, and the state that they share.
struct PageContext : LayerServices {
    explicit PageContext(LayerServices services) : LayerServices(std::move(services)) {}

    // Something is being dragged.
    bool onDragEvt = false;
};

} // namespace kv
