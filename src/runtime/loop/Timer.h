#pragma once

#include <functional>
#include <map>
#include <optional>

namespace kv {

class FrameLoop;

// A restartable one-shot timer. It fires between frames, and not after it is destroyed.
class Timer {
public:
    // Whether the game's order of events hangs on when the timer fires. Such a timer makes frames
    // keep to their ticks from its start on; one that only tidies or watches does not.
    enum class Pace { Game, Aside };

    Timer(FrameLoop& loop, std::function<void()> onFire, Pace pace = Pace::Game);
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
    Pace pace_;
    std::optional<std::multimap<double, Timer*>::iterator> slot_;
};

} // namespace kv
