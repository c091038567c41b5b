#include "runtime/movie/MovieShape.h"

#include <QPainter>

namespace kv {
namespace {

// Nearly every picture fill is just the picture, whole. Drawn as one it is quicker, and its edges
// take no colour from the opposite side, as a repeating texture's do.
bool isWholePicture(const ShapeData::Part& part) {
    constexpr int kRectangleElements = 5;
    constexpr double kTolerance = 0.05;
    if (part.fill.style() != Qt::TexturePattern || part.path.elementCount() != kRectangleElements)
        return false;
    const QRectF picture = part.fill.textureImage().rect();
    const QPolygonF corners = part.fill.transform().map(QPolygonF(picture));
    return std::ranges::all_of(corners, [&](QPointF corner) {
        for (int i = 0; i < kRectangleElements; ++i) {
            if ((QPointF(part.path.elementAt(i)) - corner).manhattanLength() < kTolerance)
                return true;
        }
        return false;
    });
}

} // namespace

QPainterPath MovieShape::outline() const {
    QPainterPath outline;
    for (const ShapeData::Part& part : shape_->parts) {
        if (part.stroke.style() == Qt::NoPen)
            outline.addPath(part.path);
    }
    return outline;
}

void MovieShape::paintContent(QPainter& painter) const {
    for (const ShapeData::Part& part : shape_->parts) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, part.smooth);
        if (isWholePicture(part)) {
            painter.setTransform(part.fill.transform(), true);
            painter.drawImage(0, 0, part.fill.textureImage());
        } else {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(part.stroke);
            painter.setBrush(part.fill);
            painter.drawPath(part.path);
        }
        painter.restore();
    }
}

} // namespace kv
