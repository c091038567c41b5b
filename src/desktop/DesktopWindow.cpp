#include "desktop/DesktopWindow.h"

#include "desktop/KeyCodes.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>

namespace kv {

namespace {

// The window waits this many milliseconds to learn its size, rather than open and then jump.
constexpr int kWaitForSize = 300;
constexpr QSize kNoLimit(16'777'215, 16'777'215);

} // namespace

DesktopWindow::DesktopWindow(std::function<void()> onClosed)
    : onClosed_(std::move(onClosed)),
      keyboard_([this](const KeyStroke& key) { listener_->keyPressed(key); },
                [this](const KeyStroke& key) { listener_->keyReleased(key); }) {
    surface_.setTitle(u"Kestovar"_s);
    appearance_.setSingleShot(true);
    QObject::connect(&appearance_, &QTimer::timeout, [this] { appear(); });
}

DesktopWindow::~DesktopWindow() {
    listener_ = nullptr;
}

void DesktopWindow::setListener(WindowListener* listener) {
    keyboard_.forgetAll();
    listener_ = listener;
    frame_ = nullptr;
    storeHoldsFrame_ = false;
    storeShowsFrame_ = false;
    held_ = {};
}

void DesktopWindow::present(const QImage& frame, const QRegion& changed) {
    if (std::exchange(lent_, false)) {
        store_.endPaint();
        if (&frame == &picture_) {
            store_.flush(changed);
            storeHoldsFrame_ = true;
            storeRatio_ = surface_.devicePixelRatio();
            frame_ = nullptr;
            held_ = {};
            return;
        }
    }
    frame_ = &frame;
    storeHoldsFrame_ = false;
    storeShowsFrame_ = false;
    held_ = {};
    if (!surface_.isVisible()) {
        if (sized_)
            appear();
        else if (!appearance_.isActive())
            appearance_.start(kWaitForSize);
        return;
    }
    const QTransform toWindow = stageToWindow();
    // Smoothing spreads a pixel into its neighbours.
    const int spread = toWindow.isScaling() || surface_.devicePixelRatio() != 1 ? 1 : 0;
    QRegion region;
    for (const QRect rect : changed)
        region += toWindow.mapRect(QRectF(rect + QMargins(spread, spread, spread, spread)))
                      .toAlignedRect();
    paint(changed.boundingRect() == frame.rect() && changed.rectCount() == 1
              ? QRect({}, surface_.size())
              : region);
}

QImage* DesktopWindow::lend(QSize size, QRegion& due) {
    // A frame that failed half way was never presented, and what it left is no frame at all.
    if (std::exchange(lent_, false)) {
        store_.endPaint();
        storeHoldsFrame_ = false;
    }
    if (!surface_.isExposed() || size != stageSize_ || surface_.size() != size ||
        surface_.devicePixelRatio() != 1)
        return nullptr;
    if (store_.size() != size) {
        store_.resize(size);
        storeHoldsFrame_ = false;
    }
    if (storePicture().size() != size)
        return nullptr;
    if (!storeHoldsFrame_)
        due = QRect({}, size);
    store_.beginPaint(due);
    if (storePicture().size() == size) {
        lent_ = true;
        return &picture_;
    }
    store_.endPaint();
    return nullptr;
}

void DesktopWindow::resize(QSize size) {
    sized_ = true;
    if (std::exchange(stageSize_, size) != size && surface_.isVisible())
        applyGeometry();
}

void DesktopWindow::move(QPoint position) {
    position_ = position;
    placed_ = true;
    if (surface_.isVisible())
        applyGeometry();
}

void DesktopWindow::setTitle(const QString& title) {
    // A title bar has one line, and shows a line feed as a box.
    static const QRegularExpression lineBreaks(uR"(\r\n|[\n\r\v\f\x{2028}\x{2029}])"_s);
    surface_.setTitle(QString(title).replace(lineBreaks, u" "_s));
}

void DesktopWindow::setFullScreen(bool on) {
    if (std::exchange(fullScreen_, on) == on || !surface_.isVisible())
        return;
    // A window of fixed size may not fill the screen, so the limits go first and come back last.
    if (!on)
        surface_.setWindowStates(Qt::WindowNoState);
    applyGeometry();
}

void DesktopWindow::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    applyCursor();
}

void DesktopWindow::setCursorShape(const QString& shape) {
    cursorShape_ = shape == u"button"  ? Qt::PointingHandCursor
                   : shape == u"hand"  ? Qt::OpenHandCursor
                   : shape == u"ibeam" ? Qt::IBeamCursor
                                       : Qt::ArrowCursor;
    applyCursor();
}

QString DesktopWindow::clipboardText() const {
    return QGuiApplication::clipboard()->text();
}

void DesktopWindow::setClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

bool DesktopWindow::handle(QEvent& event) {
    switch (event.type()) {
    case QEvent::Expose:
        paint(QRect({}, surface_.size()));
        return true;
    case QEvent::Resize:
        // An X server exposes nothing of a window that shrinks, and Qt makes up for that only from
        // the second time on. The stage must be scaled anew all the same.
        paint(QRect({}, surface_.size()));
        return false;
    case QEvent::InputMethodQuery:
        inputMethod_.answer(static_cast<QInputMethodQueryEvent&>(event), stageToWindow());
        return true;
    case QEvent::Close:
        // The window stays until the engine has shut down, which asks where it is.
        event.ignore();
        if (!listener_ || listener_->closeRequested())
            onClosed_();
        return true;
    default:
        return listener_ && forward(event);
    }
}

bool DesktopWindow::forward(QEvent& event) {
    switch (event.type()) {
    case QEvent::Enter:
        listener_->pointerEntered(toStage(static_cast<QEnterEvent&>(event).position()));
        return true;
    case QEvent::MouseMove:
        listener_->pointerMoved(toStage(static_cast<QMouseEvent&>(event).position()));
        return true;
    case QEvent::Leave:
        listener_->pointerLeft();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        forwardButton(static_cast<QMouseEvent&>(event));
        return true;
    case QEvent::Wheel:
        forwardWheel(static_cast<QWheelEvent&>(event));
        return true;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        forwardTouch(static_cast<QTouchEvent&>(event));
        event.ignore(); // so that the first finger works the pointer as well
        return true;
    case QEvent::KeyPress:
        keyboard_.press(static_cast<QKeyEvent&>(event));
        return true;
    case QEvent::KeyRelease:
        keyboard_.release(static_cast<QKeyEvent&>(event));
        return true;
    case QEvent::InputMethod:
        inputMethod_.forward(static_cast<QInputMethodEvent&>(event), *listener_);
        return true;
    case QEvent::FocusIn:
        listener_->activationChanged(true);
        return false;
    case QEvent::FocusOut:
        keyboard_.releaseAll();
        listener_->activationChanged(false);
        return false;
    case QEvent::WindowStateChange:
        // The window manager has keys of its own for this.
        if (!surface_.windowStates().testFlag(Qt::WindowMinimized))
            fullScreen_ = surface_.windowStates().testFlag(Qt::WindowFullScreen);
        return false;
    case QEvent::Move:
        noteMove();
        return false;
    default:
        return false;
    }
}

void DesktopWindow::forwardButton(const QMouseEvent& event) {
    if (event.button() > Qt::MiddleButton)
        return;
    const MouseButton button = event.button() == Qt::LeftButton    ? MouseButton::Left
                               : event.button() == Qt::RightButton ? MouseButton::Right
                                                                   : MouseButton::Middle;
    if (event.type() == QEvent::MouseButtonPress)
        listener_->pointerPressed(button, toStage(event.position()));
    else
        listener_->pointerReleased(button, toStage(event.position()));
}

void DesktopWindow::forwardWheel(const QWheelEvent& event) {
    // A touchpad reports a notch in many small steps, each of which would turn a page.
    wheelAngle_ += event.angleDelta().y();
    const int notches = wheelAngle_ / QWheelEvent::DefaultDeltasPerStep;
    wheelAngle_ %= QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        listener_->wheelTurned(notches * kLinesPerNotch, toStage(event.position()));
}

void DesktopWindow::forwardTouch(const QTouchEvent& event) {
    if (event.type() == QEvent::TouchCancel) {
        for (const auto& [id, position] : std::exchange(touches_, {}))
            listener_->touched(TouchPhase::End, id, id == primaryTouch_, position);
        return;
    }
    for (const QEventPoint& point : event.points()) {
        if (point.state() == QEventPoint::Stationary)
            continue;
        const TouchPhase phase = point.state() == QEventPoint::Pressed    ? TouchPhase::Begin
                                 : point.state() == QEventPoint::Released ? TouchPhase::End
                                                                          : TouchPhase::Move;
        if (touches_.empty())
            primaryTouch_ = point.id();
        const QPointF position = touches_[point.id()] = toStage(point.position());
        if (phase == TouchPhase::End)
            touches_.erase(point.id());
        listener_->touched(phase, point.id(), point.id() == primaryTouch_, position);
    }
}

void DesktopWindow::noteMove() {
    // On the way into and out of full screen the window passes through places that are not its own.
    if (fullScreen_ || !surface_.isExposed() || surface_.size() != stageSize_)
        return;
    placed_ = true;
    if (std::exchange(position_, surface_.framePosition()) != surface_.framePosition())
        listener_->windowMoved();
}

void DesktopWindow::appear() {
    appearance_.stop();
    surface_.resize(stageSize_);
    applyGeometry();
    surface_.setVisible(true);
}

void DesktopWindow::applyGeometry() {
    surface_.setMinimumSize({0, 0});
    surface_.setMaximumSize(fullScreen_ ? kNoLimit : stageSize_);
    if (fullScreen_) {
        surface_.setWindowStates(Qt::WindowFullScreen);
        return;
    }
    surface_.setMinimumSize(stageSize_);
    surface_.resize(stageSize_);
    if (placed_)
        surface_.setFramePosition(position_);
}

void DesktopWindow::applyCursor() {
    surface_.setCursor(cursorVisible_ ? cursorShape_ : Qt::BlankCursor);
}

void DesktopWindow::paint(const QRegion& region) {
    if (!surface_.isExposed())
        return;
    const QRect all({}, surface_.size());
    // A window is exposed more than once as it appears; what the store shows is only shown again.
    if ((storeHoldsFrame_ || storeShowsFrame_) && store_.size() == all.size() &&
        surface_.devicePixelRatio() == storeRatio_)
        return store_.flush(region & all);
    if (storeHoldsFrame_) {
        held_ = storePicture().copy();
        frame_ = &held_;
        storeHoldsFrame_ = false;
    }
    if (!frame_)
        return;
    QRegion due = region & all;
    if (store_.size() != all.size()) {
        store_.resize(all.size());
        due = all;
    }

    store_.beginPaint(due);
    {
        const QRect picture = stageToWindow().mapRect(QRect({}, stageSize_));
        QPainter painter(store_.paintDevice());
        for (const QRect bar : due - picture)
            painter.fillRect(bar, Qt::black);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (const QRect part : due) {
            painter.setClipRect(part);
            painter.drawImage(picture, *frame_);
        }
    }
    store_.endPaint();
    store_.flush(due);
    storeShowsFrame_ = true;
    storeRatio_ = surface_.devicePixelRatio();
}

// The backing store's pixels as a frame of the stage: the window is opaque, and a store that keeps
// room for alpha shows them as they are. Null if it keeps them in any other way. The same picture
// serves from frame to frame, and so does the paint engine that Qt makes for it.
const QImage& DesktopWindow::storePicture() {
    auto* image = dynamic_cast<QImage*>(store_.paintDevice());
    if (!image || image->devicePixelRatio() != 1 ||
        (image->format() != QImage::Format_RGB32 &&
         image->format() != QImage::Format_ARGB32_Premultiplied)) {
        picture_ = {};
    } else if (picture_.constBits() != image->constBits() || picture_.size() != image->size() ||
               picture_.bytesPerLine() != image->bytesPerLine()) {
        picture_ = QImage(image->bits(), image->width(), image->height(), image->bytesPerLine(),
                          QImage::Format_RGB32);
    }
    return picture_;
}

QTransform DesktopWindow::stageToWindow() const {
    const QSize fitted = stageSize_.scaled(surface_.size(), Qt::KeepAspectRatio);
    const QSize margins = (surface_.size() - fitted) / 2;
    return QTransform::fromTranslate(margins.width(), margins.height())
        .scale(double(fitted.width()) / stageSize_.width(),
               double(fitted.height()) / stageSize_.height());
}

} // namespace kv
