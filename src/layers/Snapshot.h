#pragma once

#include "layers/LayerStack.h"

namespace kv {

// Draws over `bitmap` the modules that are shown, and of each layer the page that `sideOf` chooses
// if that is logically visible. The background is the caller's to fill.
void drawEntries(QImage& bitmap, const std::vector<StackEntry>& entries,
                 const std::function<Side(const Pages&)>& sideOf);

} // namespace kv
