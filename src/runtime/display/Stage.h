#pragma once

// The root of the display tree, tied to the host's window: it repaints what changed at the end of
// each frame, and turns the window's input into the events of InputEvents.h.

#include "runtime/display/Damage.h"
#include "runtime/display/InputEvents.h"
#include "runtime/display/Sprite.h"

namespace kv {

class Fonts;
class FrameLoop;
class InputRouter;

class Stage : public Sprite {
public:
    static constexpr int kLongestSide = 16384;

    // Takes the size of the host's window. The loop must outlive the stage.
    explicit Stage(FrameLoop& loop);
    ~Stage() override;

    FrameLoop& loop() const { return loop_; }
    Window& window() const;
    Fonts& fonts() const { return *fonts_; }

    QSize size() const { return size_; }
    // Resizes the window too. A side below 1 or above kLongestSide fails with an Error.
    void setSize(QSize size);
    // Has the whole stage repainted at the next frame.
    void invalidateAll();

    QPointF pointer() const;
    // Null when nothing has the focus; the stage itself can have it.
    DisplayObject* focus() const;
    void setFocus(DisplayObject* object);

    // "auto" lets the object under the pointer choose; for the other shapes see Window. Any other
    // name fails with an Error.
    void setCursor(const QString& shape);

    // Sends the closing notice and, unless a listener cancels it, ends the application.
    void close();

private:
    friend class DisplayObject;
    friend class Sprite;

    void render();

    FrameLoop& loop_;
    QSize size_;
    // Composed into where the window cannot lend its own picture.
    QImage frame_;
    bool frameIsCurrent_ = true;
    Damage damage_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<InputRouter> input_;
    Subscription onRender_;
};

} // namespace kv
