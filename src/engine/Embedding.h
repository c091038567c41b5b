#pragma once

// The engine's side of an embedding host: calls its hooks with mementos, and takes the script back
// to one. A game that plays by itself has no hooks, and pays nothing for this.

#include "engine/Hooks.h"
#include "runtime/loop/PseudoThread.h"

namespace kv {

struct Components;

class Embedding {
public:
    Embedding(Components& engine, MainThread& handle, Hooks hooks);

    void callInitHook() const;
    bool isInHook() const { return hooksRunning_ > 0; }

    bool setMemento(const Memento& memento);
    // These two take effect when the script waits for events or stands halted: now, or the next
    // time.
    void goMemento(const Memento& memento);
    void reloadScript();

private:
    Memento createMemento() const;
    void callHook(const Step& hook) const;
    void withTextRecorded(const Step& action) const;
    void armWakeUp();
    void wakeUp(Step action);

    Components& engine_;
    Hooks hHook;
    EventDispatcher shpEvtDummy;
    Step fncGoMemento;
    Timer reminder_;
    bool is_err = false;
    mutable int hooksRunning_ = 0;
    EventListenerMng listeners_;
};

} // namespace kv
