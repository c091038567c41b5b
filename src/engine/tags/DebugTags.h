#pragma once

#include "core/Trace.h"

namespace kv {

class TagTable;
struct Scopes;
struct ScriptState;

// [trace], [dump_val] and [dump_stack].
void addDebugTags(TagTable& hTag, const Scopes& scopes, const ScriptState& state,
                  const Trace& myTrace);

} // namespace kv
