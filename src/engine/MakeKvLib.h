#pragma once

#include "engine/KvLib.h"

namespace kv {

struct Components;

// Binds every member to the engine. The members must not be called once `engine` is gone.
KvLibPtr makeKvLib(Components& engine);

} // namespace kv
