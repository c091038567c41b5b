#pragma once

// The engine: the pseudo-thread that starts a game and then interprets its scripts. It is also
// the handle of a program that embeds the engine.

#include "engine/CallStack.h"
#include "engine/Hooks.h"
#include "runtime/loop/Lifetime.h"
#include "runtime/loop/PseudoThread.h"

namespace kv {

class Sprite;
struct Components;

class MainThread : public PseudoThread {
public:
    explicit MainThread(FrameLoop& loop);
    ~MainThread() override;

    // Starts the game whose configuration or pack is `cfg`, with its files under `workPath`. `root`
    // must be on a stage, and outlive the run. What goes wrong is reported, not thrown, except a
    // second call: each MainThread runs one game.
    void init(Sprite& root, const QString& workPath, const QString& cfg, Hooks hooks = {});
    // Shuts the game down, as destroying this does. Within a hook, that happens once the hook is
    // over.
    void doFinal();

    // The rest is for an embedding host, and fails with an Error outside a run.

    // While off, the player's input fires no script events.
    void setEnabled(bool on);
    // Shows a memento's screen and plays its music. Refused once the `err` hook has been called.
    bool setMemento(const Memento& memento);
    // Go on from a memento, or from the recorded place, with the script read afresh. They take
    // effect at a wait for events if there is a `waiting` hook, and after an error if there is an
    // `err` hook.
    void goMemento(const Memento& memento);
    void reloadScript();

    struct LayerOrPlugin {
        QString name;
        QString cls;         // "pg" or "plg"
        DisplayObject& fore; // a module's container is both
        DisplayObject& back;
    };
    // Both go from the bottom to the top.
    QStringList vctLayName() const;
    void foreachLayAndPlg(const std::function<void(const LayerOrPlugin&)>& visit) const;
    // Its keys are the pictures on all pages.
    Table hPics() const;
    QString searchPath(const QString& name, const std::optional<QString>& exts = {}) const;

    struct LineAndColumns {
        unsigned line = 0, col_s = 0, col_e = 0;
    };
    Scopes& gethScopeVal() const;
    const std::vector<CallStack>& getvctCS() const;
    // Of the tag that made a call; zeros when its script is not loaded.
    LineAndColumns getCS2lineCol(const Place& frame) const;
    bool isWaiting_enter_frame() const;
    QString fnLineStr() const;

    // For the engine's own tests and tools; its header is not installed.
    Components& components() const;

protected:
    void run() override;
    void finalize() override;

private:
    void evtConfigLoaded();
    void openWindow(bool isFirstBoot);
    void runFirst();
    void jumpFirstScript();

    std::unique_ptr<Components> components_;
    Lifetime lifetime_;
};

} // namespace kv
