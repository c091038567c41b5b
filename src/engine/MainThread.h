#pragma once

// The engine: the pseudo-thread that starts a game and then interprets its scripts.

#include "core/Text.h"
#include "runtime/loop/PseudoThread.h"

namespace kv {

class Sprite;
struct Components;

class MainThread : public PseudoThread {
public:
    explicit MainThread(FrameLoop& loop);
    ~MainThread() override;

    // Starts the game whose configuration or pack is `cfg`, with its files under `workPath`. `root`
    // must be on a stage, and outlive the run. What goes wrong is reported, not thrown.
    void init(Sprite& root, const QString& workPath, const QString& cfg);

    // For tests and tools that need to look inside. Only between init() and the end of the run.
    Components& components() const { return *components_; }

protected:
    void run() override;
    void finalize() override;

private:
    void evtConfigLoaded();
    void openWindow(bool isFirstBoot);
    void runFirst();
    void jumpFirstScript();

    std::unique_ptr<Components> components_;
};

} // namespace kv
