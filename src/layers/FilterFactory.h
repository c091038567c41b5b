#pragma once

#include "core/Table.h"
#include "runtime/display/Appearance.h"

namespace kv::FilterFactory {

// The display filter that a tag's attributes describe; null when `filter` names no kind. Defaults
// are written back into the table, and a value out of range fails with a raised text.
FilterPtr build(Table& hArg);

} // namespace kv::FilterFactory
