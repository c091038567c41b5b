/*
 * Records figures and replays them in order when painted. Adding one also extends the bounds,
 * which hit tests use as a quick first check, and may replace the opaque area. Both are kept up to
 * date here, so a change to the figures must change them too.
 */
#include "runtime/display/Shape.h"

#include "runtime/display/Pixels.h"

#include <QPainter>

namespace kv {

namespace {

QPainterPath outlineOf(const QPainterPath& path, const QPen& stroke) {
    return QPainterPathStroker(stroke).createStroke(path);
}

} // namespace

void Shape::fillRect(const QRectF& rect, QColor color) {
    const QRectF area = rect.normalized();
    QPainterPath path;
    path.addRect(area);
    figures_.push_back({path, color, Qt::NoPen, area});
    bounds_ |= area;
    // Keeps only the largest solid rectangle, as the union of two could cover a gap between them.
    if (color.alpha() == 255 && area.width() * area.height() > opaque_.width() * opaque_.height())
        opaque_ = area;
    invalidate();
}

void Shape::drawPath(const QPainterPath& path, const QBrush& fill, QPen stroke) {
    // Half of a stroke's width lies outside the path, so the bounds come from the stroke's outline
    // when there is one.
    bounds_ |= (stroke.style() == Qt::NoPen ? path : outlineOf(path, stroke)).boundingRect();
    figures_.push_back({path, fill, std::move(stroke)});
    invalidate();
}

void Shape::clearDrawing() {
    if (figures_.empty())
        return;
    figures_.clear();
    bounds_ = opaque_ = {};
    invalidate();
}

void Shape::paintContent(QPainter& painter) const {
    const QTransform transform = painter.transform();
    for (const Figure& figure : figures_) {
        // Under rotation or shear the rectangle is no longer upright, so it is filled as a path
        // like the others.
        if (figure.rect && keepsAxes(transform)) {
            // On whole pixels, as bitmaps are: crisp, and with no seam between neighbours.
            painter.resetTransform();
            painter.fillRect(nearestPixels(transform.mapRect(*figure.rect)), figure.fill);
            painter.setTransform(transform);
            continue;
        }
        if (figure.fill.style() != Qt::NoBrush)
            painter.fillPath(figure.path, figure.fill);
        if (figure.stroke.style() != Qt::NoPen)
            painter.strokePath(figure.path, figure.stroke);
    }
}

bool Shape::hitsContent(QPointF point) const {
    // The bounds are asked first, as building a stroke's outline costs much more.
    return bounds_.contains(point) && std::ranges::any_of(figures_, [&](const Figure& figure) {
               return (figure.fill.style() != Qt::NoBrush && figure.path.contains(point)) ||
                      (figure.stroke.style() != Qt::NoPen &&
                       outlineOf(figure.path, figure.stroke).contains(point));
           });
}

} // namespace kv
