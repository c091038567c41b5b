/*
 * Draws a groove, a handle and a read-out, and converts between the handle's position and the
 * value. handleCentre() goes from value to position and dragged() goes the other way, so the two
 * have to use the same travel, length_ less kHeight.
 */
#include "Slider.h"

#include <QPainter>

namespace kv {
namespace {

constexpr double kHeight = 10;
constexpr double kRadius = kHeight / 2;
constexpr double kOverhang = 3; // of the read-out, above and below
constexpr double kGap = 5;
constexpr double kReadOutWidth = 40;

} // namespace

// A length below 20 becomes 20, which leaves the handle a travel of 10 to divide by.
Slider::Slider(Stage& stage, Range range, double length)
    : RangeControl(stage, range),
      length_(std::clamp<double>(length, 2 * kHeight, Stage::kLongestSide)) {}

QRectF Slider::readOutBox() const {
    return {length_ + kGap, -kOverhang, kReadOutWidth, kHeight + 2 * kOverhang};
}

double Slider::handleCentre() const {
    // At a length of 190, a fraction of 0.5 puts the centre at 5 + 0.5 * 180 = 95.
    return kRadius + fraction() * (length_ - kHeight);
}

QRectF Slider::contentBounds() const {
    // At 0 the handle's outline reaches to -1, left of the groove.
    return readOutBox() | QRectF(-1, 0, 1, kHeight);
}

bool Slider::hitsContent(QPointF point) const {
    // The read-out is painted but takes no presses.
    return contentBounds().contains(point) && point.x() < readOutBox().left();
}

void Slider::paint(QPainter& painter) const {
    const QPointF handle(handleCentre(), kRadius);
    fillRounded(painter, {0, 1, length_, kHeight - 2}, kRadius - 1, theme::plate);
    QRectF groove(2, 3, length_ - 4, kHeight - 6);
    fillRounded(painter, groove, groove.height() / 2, theme::groove);
    groove.setRight(handle.x());
    fillRounded(painter, groove, groove.height() / 2, theme::accent);

    painter.setPen(QPen(theme::plate, 1));
    painter.setBrush(handleColor());
    painter.drawEllipse(handle, kRadius + 0.5, kRadius + 0.5);

    fillRounded(painter, readOutBox(), 3, theme::plate);
    drawCentred(painter, readOutBox(), readOut());
}

void Slider::pressed(QPointF position) {
    grasp_ = position.x() - handleCentre();
    // Beyond the handle's radius, its centre jumps to the pointer; within it, the offset is kept
    // and nothing jumps.
    if (std::abs(grasp_) > kRadius) {
        grasp_ = 0;
        dragged(position);
    }
}

void Slider::dragged(QPointF position) {
    moveTo((position.x() - grasp_ - kRadius) / (length_ - kHeight));
}

} // namespace kv
