/*
 * Collects damage between frames and repaints it in the loop's render event. invalidateAll()
 * records the area and asks for that event; render() then takes the damage, composes it into the
 * window's lent picture or into frame_, and presents it. Pointer, focus, cursor and closing are
 * passed on to input_, which is also the window's listener.
 */
#include "runtime/display/Stage.h"

#include "core/Error.h"
#include "runtime/display/Compositor.h"
#include "runtime/display/Fonts.h"
#include "runtime/display/InputRouter.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"

namespace kv {

Stage::Stage(FrameLoop& loop)
    : loop_(loop), size_(window().size()), fonts_(std::make_unique<Fonts>()),
      input_(std::make_unique<InputRouter>(*this)) {
    stage_ = this;
    // Last, so that whatever else waits for the end of the frame still makes it onto the screen.
    onRender_ = loop.listen(
        events::render, [this](Event&) { render(); }, false, std::numeric_limits<int>::min());
    window().setListener(input_.get());
    invalidateAll();
}

Stage::~Stage() {
    // The window must let go of input_ before that is destroyed along with the other members. The
    // children leave here too, while those members still exist.
    window().setListener(nullptr);
    removeChildren();
}

Window& Stage::window() const {
    return loop_.host().window();
}

void Stage::setSize(QSize size) {
    if (size.isEmpty() || size.width() > kLongestSide || size.height() > kLongestSide)
        throw Error(u"A stage cannot be %1 by %2 pixels."_s.arg(size.width()).arg(size.height()),
                    Error::Kind::Range);
    window().resize(size);
    if (std::exchange(size_, size) != size)
        markWhole();
    invalidateAll();
}

void Stage::invalidateAll() {
    damage_.add(QRect({}, size_));
    loop_.requestRender();
}

QPointF Stage::pointer() const {
    return input_->pointer();
}

DisplayObject* Stage::focus() const {
    return input_->focus();
}

void Stage::setFocus(DisplayObject* object) {
    input_->setFocus(object);
}

void Stage::setCursor(const QString& shape) {
    constexpr QStringView kShapes[] = {u"auto", u"arrow", u"button", u"hand", u"ibeam"};
    if (std::ranges::find(kShapes, shape) == std::end(kShapes))
        throw Error(u"There is no cursor named \"%1\"."_s.arg(shape), Error::Kind::Argument);
    input_->setCursor(shape == u"auto" ? QString() : shape);
}

void Stage::close() {
    Host& host = loop_.host();
    if (input_->closeRequested())
        host.quit();
}

void Stage::render() {
    loop_.guarded([this] { input_->updateHover(); });

    // Taken after the hover update, so that damage caused by it is still painted in this frame.
    std::vector<QRect> due = damage_.take(*this, size_);
    if (due.empty())
        return;
    QRegion changed;
    for (const QRect area : due)
        changed += area;
    const QRect whole({}, size_);
    QImage* target = window().lend(size_, changed);
    if (!target) {
        if (frame_.size() != size_)
            frame_ = QImage(size_, QImage::Format_RGB32);
        // The frames composed in the window's picture went past this one.
        if (!std::exchange(frameIsCurrent_, true))
            changed = whole;
        target = &frame_;
    }
    // `changed` may have been widened above, beyond the rectangles in `due`, which then have to
    // give way to the whole.
    if (changed == whole)
        due = {whole};
    {
        Compositor compositor(*target, {}, size_);
        for (const QRect area : due)
            compositor.drawAfresh(*this, area);
    }
    window().present(*target, changed);
    // frame_ has missed this frame, so its pixels are dropped, and the flag makes the next frame
    // composed there cover the whole stage.
    if (target != &frame_) {
        frameIsCurrent_ = false;
        frame_ = {};
    }
}

} // namespace kv
