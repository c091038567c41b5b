#pragma once

#include "layers/PageContext.h"

namespace kv {

// Makes `target` draggable, or no longer so, as the attribute `draggable` says. The listeners
// replace whatever `keeper` held; the keeper must not outlive the target.
void setDragEvt(PageContext& context, DisplayObject& target, Table& hArg, EventListenerMng& keeper);

} // namespace kv
