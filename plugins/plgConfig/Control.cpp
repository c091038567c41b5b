/*
 * Turns mouse events into the pressed, dragged and clicked calls that the controls override, and
 * holds the drawing helpers and the stepping of numbers they share. A press fills evlmDrag with
 * listeners and the release empties it, so that one member both drives the drag and tells whether
 * one is going on.
 */
#include "Control.h"

#include <QPainter>

#include <cmath>

namespace kv {

Control::Control(Stage& stage) : font_(stage.fonts().font({u"_ゴシック"_s, theme::textSize})) {
    setMouseEnabled(true);
    evlm.add(*this, events::mouseDown, [this, &stage](Event& event) {
        event.stopPropagation();
        beginDrag(stage);
    });
    evlm.add(*this, events::click, [this](Event& event) {
        event.stopPropagation();
        clicked();
    });
    for (const EventType type : {events::rollOver, events::rollOut}) {
        evlm.add(*this, type, [this](Event& event) {
            hovered_ = event.type() == events::rollOver;
            invalidate();
        });
    }
}

void Control::beginDrag(Stage& stage) {
    evlmDrag.clear();
    // Listens on the stage, so that the drag goes on when the pointer leaves the control.
    evlmDrag.add(stage, events::mouseMove,
                 [this, &stage](Event&) { dragged(globalToLocal(stage.pointer())); });
    for (const EventType type : {events::mouseUp, events::releaseOutside}) {
        evlmDrag.add(*this, type, [this](Event&) {
            evlmDrag.clear();
            invalidate();
        });
    }
    pressed(globalToLocal(stage.pointer()));
}

QColor Control::handleColor() const {
    // The second test keeps the handle bright while it is dragged with the pointer elsewhere.
    return hovered_ || !evlmDrag.empty() ? QColor(Qt::white) : QColor(208, 214, 224);
}

void Control::paintContent(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.restore();
}

void Control::drawCentred(QPainter& painter, const QRectF& box, const QString& text) const {
    font_->draw(painter, box.center() - QPointF(measure(text), theme::textSize) / 2, text,
                theme::text);
}

void Control::fillRounded(QPainter& painter, const QRectF& box, double radius, QColor color) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(box, radius, radius);
}

void RangeControl::show(double value) {
    // A NaN fails the comparison and becomes 0, as a negative number does.
    value_ = value > 0 ? std::min(value, range_.maximum) : 0;
    invalidate();
}

void RangeControl::moveTo(double fraction) {
    const double before = value_;
    // With a maximum of 500 and a step of 10, a fraction of 0.374 gives 187, which is 18.7 steps
    // and so 190.
    const double stepped = std::round(fraction * range_.maximum / range_.step) * range_.step;
    // Three steps of 0.05 are to be stored as 0.15, not as 0.15000000000000002.
    const double scale = std::pow(10, range_.digits);
    show(std::round(stepped * scale) / scale);
    // Movement within one step reports nothing.
    if (value_ != before)
        onChange();
}

} // namespace kv
