#pragma once

#include "engine/MainThread.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"

namespace kv {

// A game playing on a host, from construction to destruction. Which game follows from the host's
// facts: an installed application plays its own, the stand-alone player the one that it was
// launched with, and a web page the one that its parameters name.
class Kestovar {
public:
    explicit Kestovar(Host& host);

    MainThread& mainThread() { return thMain; }

private:
    FrameLoop loop_;
    std::shared_ptr<Stage> stage_;
    std::shared_ptr<Sprite> document_;
    MainThread thMain;
};

} // namespace kv
