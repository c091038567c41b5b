#pragma once

// Qt WebEngine is made to be set up before the application exists. That would cost every game its
// start-up time and memory, so it is set up late instead, here.

namespace kv {

// The scheme under which documents reach files that only the engine can read.
inline constexpr char kGameScheme[] = "game";

// To be called before each view is made; only the first call does anything.
void prepareWebEngine();

} // namespace kv
