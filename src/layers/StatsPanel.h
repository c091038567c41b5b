#pragma once

#include "runtime/display/Sprite.h"
#include "runtime/display/TextField.h"

#include <deque>

namespace kv {

class FrameLoop;

// The panel of [stats]: frame rate, slowest frame and memory of the last second, over a graph of
// the rate. To have frames to count it keeps them coming, so a game that shows it never sleeps.
class StatsPanel : public Sprite {
public:
    explicit StatsPanel(FrameLoop& loop);

private:
    void countFrame();
    void show(double framesPerSecond);

    FrameLoop& loop_;
    std::shared_ptr<TextField> figures_;
    std::deque<double> history_; // fractions of the wanted rate, newest last
    double periodStart_;
    double lastFrame_;
    double slowest_ = 0;
    int frames_ = 0;
    Subscription onFrame_;
};

} // namespace kv
