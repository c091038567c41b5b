/*
 * Draws a box to tick beside its caption and flips its state on a click. The click stores the new
 * state through show(), which also asks for a repaint, and then runs onChange. Code that merely
 * displays a stored value calls show() alone, so nothing is reported back.
 */
#include "CheckBox.h"

#include <QPainter>

namespace kv {
namespace {

constexpr QRectF kBox(0, 0, 10, 10);
constexpr double kMargin = 3;
constexpr double kCaptionLeft = 14;
constexpr QPointF kTick[] = {{2.3, 5.2}, {4.3, 7.2}, {7.8, 3}};

} // namespace

void CheckBox::show(bool ticked) {
    ticked_ = ticked;
    invalidate();
}

void CheckBox::clicked() {
    show(!ticked_);
    onChange();
}

// As wide as the longer caption, so that the box stays under a pointer that clicks twice.
QRectF CheckBox::contentBounds() const {
    const double width = kCaptionLeft + std::max(measure(tickedCaption_), measure(clearCaption_));
    return QRectF(0, 0, width, kBox.height()).adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

void CheckBox::paint(QPainter& painter) const {
    fillRounded(painter, contentBounds(), 3, theme::plate);
    if (ticked_) {
        fillRounded(painter, kBox, 2, theme::accent);
        painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(kTick, std::size(kTick));
    } else {
        painter.setPen(QPen(handleColor(), 1));
        // Inset by half the width of the pen, so that the outline stays within the 10 by 10 box.
        painter.drawRoundedRect(kBox.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
    }
    drawCentred(painter, {kCaptionLeft, 0, measure(caption()), kBox.height()}, caption());
}

} // namespace kv
