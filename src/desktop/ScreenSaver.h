#pragma once

#include <optional>

namespace kv {

// Keeps the desktop's screen saver away while asked to. A desktop without that service is left be.
class ScreenSaver {
public:
    ~ScreenSaver() { setHeldOff(false); }

    void setHeldOff(bool heldOff);

private:
    std::optional<unsigned> cookie_;
};

} // namespace kv
