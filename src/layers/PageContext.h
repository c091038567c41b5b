#pragma once

#include "layers/LayerServices.h"
#include "runtime/display/Hint.h"

namespace kv {

// What every page and button is made with: the engine's services, and the state that they share.
struct PageContext : LayerServices {
    explicit PageContext(LayerServices services) : LayerServices(std::move(services)) {}

    // Something is being dragged.
    bool onDragEvt = false;
    // Of all buttons; made by the first that has a hint.
    std::optional<Hint> hint;
};

} // namespace kv
