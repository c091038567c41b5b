#pragma once

#include "engine/Module.h"

namespace kv {

// The code of the module with this base name; null when the player has none. Only `folder`, the
// player's own, is ever looked in: a game's files choose a module, but can never supply one. Fails
// for a library that cannot be loaded or was built for another version of the interface.
ModuleFactory openModuleLibrary(const QString& folder, const QString& baseName);

} // namespace kv
