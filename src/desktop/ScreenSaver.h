#pragma once

#include <QThreadPool>

#include <optional>

namespace kv {

// Keeps the desktop's screen saver away while asked to. A desktop without that service is left be.
// The bus is spoken to on a thread of its own: reaching it, or finding that there is none, can
// take a while, and the display must not wait for it.
class ScreenSaver {
public:
    ScreenSaver();
    ~ScreenSaver();

    void setHeldOff(bool heldOff);

private:
    void hold(bool heldOff);

    bool wanted_ = false;
    QThreadPool bus_;
    std::optional<unsigned> cookie_; // only on the bus's thread
};

} // namespace kv
