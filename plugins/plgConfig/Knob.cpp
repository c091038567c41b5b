/*
 * Draws a dial and turns it by the distance the pointer travels, not by its angle around the
 * centre. pressed() notes the starting point and the current fraction; each dragged() adds the
 * latest movement to that fraction and hands it to moveTo(), which rounds it to a step.
 */
#include "Knob.h"

#include <QPainter>

namespace kv {
namespace {

constexpr QSizeF kSize(54, 78);
constexpr QPointF kCentre(kSize.width() / 2, 41);
constexpr double kTextHeight = 22;
constexpr double kArcRadius = 18;
constexpr double kDialRadius = 13;
// Degrees, anticlockwise from three o'clock.
constexpr double kStartAngle = 225;
// Clockwise from the lower left over the top to the lower right, which leaves a gap of 90 degrees
// at the bottom.
constexpr double kSweep = -270;
constexpr double kDragForFullTurn = 100;

void drawArc(QPainter& painter, double fraction, QColor color) {
    const QRectF box(kCentre - QPointF(kArcRadius, kArcRadius), QSizeF(2, 2) * kArcRadius);
    QPainterPath arc;
    // Without this move arcTo() would draw a line from the path's origin to the arc.
    arc.arcMoveTo(box, kStartAngle);
    arc.arcTo(box, kStartAngle, kSweep * fraction);
    painter.strokePath(arc, QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
}

} // namespace

QRectF Knob::contentBounds() const {
    return {{}, kSize};
}

void Knob::paint(QPainter& painter) const {
    fillRounded(painter, contentBounds(), 5, theme::plate);
    drawArc(painter, 1, theme::groove);
    drawArc(painter, fraction(), theme::accent);

    painter.setBrush(handleColor());
    painter.drawEllipse(kCentre, kDialRadius, kDialRadius);
    const QLineF hand =
        QLineF::fromPolar(kDialRadius, kStartAngle + kSweep * fraction()).translated(kCentre);
    painter.setPen(QPen(theme::plate, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(hand.pointAt(0.35), hand.pointAt(0.78));

    drawCentred(painter, {0, 0, kSize.width(), kTextHeight}, caption_);
    drawCentred(painter, {0, kSize.height() - kTextHeight, kSize.width(), kTextHeight}, readOut());
}

void Knob::pressed(QPointF position) {
    last_ = position;
    turned_ = fraction();
}

void Knob::dragged(QPointF position) {
    const QPointF moved = position - std::exchange(last_, position);
    // y grows downwards, hence the minus: 10 to the right and 15 up add 0.25. The clamp lets the
    // dial respond at once when a drag turns back after overshooting.
    turned_ = std::clamp(turned_ + (moved.x() - moved.y()) / kDragForFullTurn, 0.0, 1.0);
    moveTo(turned_);
}

} // namespace kv
