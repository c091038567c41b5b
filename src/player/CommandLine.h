#pragma once

#include "desktop/Machine.h"

namespace kv {

struct CommandLine {
    // `arguments` begin with the program's name. Bad ones fail with an Error of one line.
    explicit CommandLine(const QStringList& arguments);

    Launch launch;
    QString answer; // to --help or --version: print it, and play nothing
};

} // namespace kv
