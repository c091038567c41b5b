#pragma once

#include <functional>
#include <map>
#include <optional>

namespace kv {

class FrameLoop;

// A restartable one-shot timer. It fires between frames, and not after it is destroyed.
class Timer {
public:
    Timer(FrameLoop& loop, std::function<void()> onFire);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { stop(); }

    // Stops the timer first if it is running. A delay below 1 ms runs as 1 ms.
    void start(double msecs);
    void stop();
    bool running() const { return slot_.has_value(); }

private:
    friend class FrameLoop;
    void fire();

    FrameLoop& loop_;
    std::function<void()> onFire_;
    std::optional<std::multimap<double, Timer*>::iterator> slot_;
};

} // namespace kv
