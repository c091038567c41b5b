#pragma once

// The host's one window, and what it reports. Positions and sizes of content are stage pixels: the
// host scales and maps when the window is full screen or the desktop has a scale factor.

#include "core/Text.h"

#include <QColor>
#include <QImage>
#include <QRegion>

#include <vector>

namespace kv {

enum class MouseButton { Left, Middle, Right };
enum class TouchPhase { Begin, Move, End };

struct Modifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

struct KeyStroke {
    unsigned keyCode = 0;  // see Keys.h
    char32_t charCode = 0; // the key's own character, whatever Control and Alt make of it
    Modifiers modifiers;
    QString text; // what it types, if anything
};

// How the input method marks a stretch of what it composes, such as the part being converted.
// Positions are 16-bit units of the composition.
struct CompositionFormat {
    enum class Line { None, Solid, Dashed, Dotted, Wavy };

    int start = 0;
    int length = 0;
    Line underline = Line::None;
    // Invalid ones leave the field's own colours, or for the line that of the text above it.
    QColor lineColor, foreground, background;

    bool operator==(const CompositionFormat&) const = default;
};

class WindowListener {
public:
    virtual ~WindowListener() = default;

    virtual void pointerMoved(QPointF position) = 0;
    // The pointer has come over the window without moving there, as when the window opens under it.
    virtual void pointerEntered(QPointF position) = 0;
    virtual void pointerPressed(MouseButton button, QPointF position) = 0;
    virtual void pointerReleased(MouseButton button, QPointF position) = 0;
    virtual void pointerLeft() = 0;
    // Positive is up, away from the player.
    virtual void wheelTurned(int delta, QPointF position) = 0;
    // A held key repeats as presses with no release between them.
    virtual void keyPressed(const KeyStroke& key) = 0;
    virtual void keyReleased(const KeyStroke& key) = 0;
    // From the input method: text that is final, and text still being composed with its caret and
    // the marks that the input method puts on parts of it.
    virtual void textComposed(const QString& committed, const QString& composing, int caret,
                              const std::vector<CompositionFormat>& formats) = 0;
    virtual void touched(TouchPhase phase, int id, bool isPrimary, QPointF position) = 0;

    virtual void activationChanged(bool active) = 0;
    virtual void orientationChanged(const QString& before, const QString& after) = 0;
    virtual void windowMoved() = 0;
    // The player asks to close the window; true lets it close.
    virtual bool closeRequested() = 0;
};

class Window {
public:
    virtual ~Window() = default;

    virtual void setListener(WindowListener* listener) = 0;
    // Shows a frame, of which only `changed` differs from the last. The window appears with the
    // first one. `frame` stays valid until the next call, or until the listener is taken away.
    virtual void present(const QImage& frame, const QRegion& changed) = 0;
    // The window's own picture of a stage of `size`, lent for one frame so that it can be composed
    // in place rather than copied over; null where that is not so simple (the window scales, is not
    // shown, or keeps its pixels in another form). Outside `due` it holds the frame that was last
    // presented in it, and where it cannot promise that it widens `due` to the whole stage. The
    // frame is composed within `due` and then handed to present(), before anything else is called.
    virtual QImage* lend(QSize size, QRegion& due) = 0;

    virtual QSize size() const = 0;
    virtual void resize(QSize size) = 0;
    virtual QPoint position() const = 0;
    virtual void move(QPoint position) = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;

    // "default", "rotatedLeft", "rotatedRight" or "upsideDown".
    virtual QString orientation() const = 0;
    virtual QString deviceOrientation() const = 0;

    virtual void setCursorVisible(bool visible) = 0;
    // "arrow", "button", "hand" or "ibeam".
    virtual void setCursorShape(const QString& shape) = 0;

    // On while a text field is being edited; candidates open beside `caret`, which holds all that
    // the field draws of a composition. The same caret again changes nothing.
    virtual void setInputMethod(bool enabled, QRectF caret = {}) = 0;
    // After each change to what is being composed, with the caret it now has: some input methods
    // place their candidates only when told this, moved or not.
    virtual void compositionChanged(QRectF caret) = 0;
    // The field has taken what was being composed as typed, and the input method forgets it.
    virtual void dropComposition() = 0;
    virtual QString clipboardText() const = 0;
    virtual void setClipboardText(const QString& text) = 0;
};

} // namespace kv
