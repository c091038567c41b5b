#pragma once

#include "runtime/display/TextField.h"

namespace kv {

// Every trace line so far, at the top left of the stage. It is made before anything else, so that
// even a failure of start-up can be read, and stays hidden until there is something to read.
class DebugOverlay {
public:
    explicit DebugOverlay(Stage& stage);
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;
    ~DebugOverlay();

    // One line, already escaped and coloured.
    void myTrace(const QString& html);

    const std::shared_ptr<TextField>& field() const { return tfDbg; }

private:
    std::shared_ptr<TextField> tfDbg;
};

} // namespace kv
