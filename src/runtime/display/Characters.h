#pragma once

// How characters stand in vertical writing. What counts as one character is core's.

#include "core/Characters.h"

namespace kv {

// Whether vertical writing leaves a character standing. The others lie on their side, unless the
// font has a vertical form for them.
bool standsUpright(char32_t code);

} // namespace kv
