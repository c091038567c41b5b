#pragma once

// The parts of the desktop host that stand on heavy libraries are shared libraries of their own,
// loaded at first use, so that a game pays at start-up only for what it needs. Each offers its
// objects through extern "C" functions. They are never unloaded.

#include "core/Text.h"

namespace kv {

// The player's own lib/kestovar.
QString libraryFolder();

// Before the application object is made: Qt is to load its plug-ins from the folders of the user's
// QT_PLUGIN_PATH, the system's and the player's own lib/, and not from the executable's folder as
// it otherwise does, for a game's files are kept there. Returns those folders, for setting again
// once the application object stands.
QStringList keepPlugInsFromGameFolders();

// Fails with an Error when the library cannot be loaded or has no such function.
QFunctionPointer findInBackEnd(const QString& library, const char* function);

template <typename Function>
Function* backEndFunction(const QString& library, const char* function) {
    return reinterpret_cast<Function*>(findInBackEnd(library, function));
}

} // namespace kv
