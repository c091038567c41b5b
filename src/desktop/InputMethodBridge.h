#pragma once

// What the window and the input method say to each other: whether a field is being edited and where
// its caret is, and what the player composes. The stage's text fields and HTML pages both go
// through it, and it keeps from them what some input methods send again after being told to forget.

#include "runtime/loop/Window.h"

#include <optional>

class QInputMethodEvent;
class QInputMethodQueryEvent;

namespace kv {

class InputMethodBridge {
public:
    // As Window::setInputMethod, compositionChanged and dropComposition.
    void setEnabled(bool enabled, QRectF caret);
    void compositionChanged(QRectF caret);
    void dropComposition();

    // What the input method sends, for the listener of the window.
    void forward(const QInputMethodEvent& event, WindowListener& listener);
    // `stageToWindow` maps the stage's positions onto the window's.
    void answer(QInputMethodQueryEvent& query, const QTransform& stageToWindow) const;

private:
    std::optional<QRectF> caret_;
    QString composing_; // as the input method last sent it
    QString dropped_;   // since forgotten, and not yet sent back committed
};

} // namespace kv
