#pragma once

#include <mutex>

namespace kv {

// Held while one of SDL's subsystems starts or stops. Sound and game controllers do that on
// different threads, and SDL's own counts and hints are the whole process's, unguarded.
inline std::mutex sdlSubsystemMutex;

} // namespace kv
