#pragma once

// What the desktop host tells the engine about the launch and the machine.

#include "runtime/loop/Host.h"

namespace kv {

struct Launch {
    QString file;              // absolute; may be empty
    QString applicationFolder; // absolute; empty for the executable's
    QUrl page;                 // makes it the web-page kind
};

// These need the application object. They fail with an Error for a bad descriptor or asset key.
SystemFacts factsOfMachine(const Launch& launch);
Folders foldersOfMachine(const Launch& launch, const QByteArray& descriptor);

} // namespace kv
