#pragma once

// The real window. It has the size of the stage; where it is larger (full screen, a tiling window
// manager) the stage is scaled to fit between black bars. Pixels reach it with no OpenGL in
// between: where the stage maps onto it pixel for pixel, the stage is composed straight into its
// backing store, and elsewhere what changed is copied there.

#include "desktop/InputMethodBridge.h"
#include "desktop/Keyboard.h"

#include <QBackingStore>
#include <QWindow>

namespace kv {

class DesktopWindow : public Window {
public:
    // `onClosed` is called when the player closes the window and the listener lets that happen.
    explicit DesktopWindow(std::function<void()> onClosed);
    ~DesktopWindow() override;

    QWindow& native() { return surface_; }

    void setListener(WindowListener* listener) override;
    void present(const QImage& frame, const QRegion& changed) override;
    QImage* lend(QSize size, QRegion& due) override;
    QSize size() const override { return stageSize_; }
    void resize(QSize size) override;
    QPoint position() const override { return position_; }
    void move(QPoint position) override;
    void setTitle(const QString& title) override;
    bool isFullScreen() const override { return fullScreen_; }
    void setFullScreen(bool on) override;
    QString orientation() const override { return u"default"_s; }
    QString deviceOrientation() const override { return u"default"_s; }
    void setCursorVisible(bool visible) override;
    void setCursorShape(const QString& shape) override;
    void setInputMethod(bool enabled, QRectF caret) override {
        inputMethod_.setEnabled(enabled, caret);
    }
    void compositionChanged(QRectF caret) override { inputMethod_.compositionChanged(caret); }
    void dropComposition() override { inputMethod_.dropComposition(); }
    QString clipboardText() const override;
    void setClipboardText(const QString& text) override;

private:
    struct Surface : QWindow {
        explicit Surface(DesktopWindow& owner) : owner(owner) {}
        bool event(QEvent* event) override { return owner.handle(*event) || QWindow::event(event); }

        DesktopWindow& owner;
    };

    bool handle(QEvent& event);
    bool forward(QEvent& event);
    void forwardButton(const QMouseEvent& event);
    void forwardWheel(const QWheelEvent& event);
    void forwardTouch(const QTouchEvent& event);
    void noteMove();

    void appear();
    void applyGeometry();
    void applyCursor();
    void paint(const QRegion& region);
    const QImage& storePicture();
    QTransform stageToWindow() const;
    QPointF toStage(QPointF position) const { return stageToWindow().inverted().map(position); }

    std::function<void()> onClosed_;
    WindowListener* listener_ = nullptr;
    // What the window shows: the stage's frame or, while `storeHoldsFrame_`, the picture in the
    // backing store. A copy of that is held while the store is resized, which loses its pixels.
    const QImage* frame_ = nullptr;
    bool storeHoldsFrame_ = false;
    // The store has been painted from `frame_` as it is now.
    bool storeShowsFrame_ = false;
    double storeRatio_ = 1; // of the surface when the store was last painted
    QImage held_;
    QImage picture_; // of the store's pixels
    bool lent_ = false;
    Keyboard keyboard_;

    QSize stageSize_{800, 600};
    bool sized_ = false;
    QTimer appearance_;
    QPoint position_; // of the frame, outside full screen
    bool placed_ = false;
    bool fullScreen_ = false;

    bool cursorVisible_ = true;
    Qt::CursorShape cursorShape_ = Qt::ArrowCursor;
    InputMethodBridge inputMethod_;
    int wheelAngle_ = 0;
    std::map<int, QPointF> touches_;
    int primaryTouch_ = 0;

    // Last, since a window gets events from the moment it is made.
    Surface surface_{*this};
    QBackingStore store_{&surface_};
};

} // namespace kv
