#pragma once

// Turns Qt's key events into presses and releases as the engine counts on them: a held key repeats
// without releases, a release names the key that its press named, and no key stays down for good.

#include "runtime/loop/Window.h"

#include <QTimer>

#include <functional>
#include <map>

class QKeyEvent;

namespace kv {

class Keyboard {
public:
    using Receiver = std::function<void(const KeyStroke&)>;

    Keyboard(Receiver onPress, Receiver onRelease);

    void press(const QKeyEvent& event);
    void release(const QKeyEvent& event);
    // For when the window loses the focus, and so will not hear the releases.
    void releaseAll();
    void forgetAll();

private:
    Receiver onPress_;
    Receiver onRelease_;
    std::map<quint32, KeyStroke> held_; // by place on the keyboard
    QTimer repeater_;
    KeyStroke repeated_;
};

} // namespace kv
