#pragma once

#include "runtime/display/DisplayObject.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>

namespace kv {

// Filled and stroked outlines, drawn in the order they were added.
class Shape : public DisplayObject {
public:
    void fillRect(const QRectF& rect, QColor color);
    void drawPath(const QPainterPath& path, const QBrush& fill, QPen stroke = Qt::NoPen);
    void clearDrawing();

protected:
    QRectF contentBounds() const override { return bounds_; }
    void paintContent(QPainter& painter) const override;
    QRectF opaqueBounds() const override { return opaque_; }
    bool hitsContent(QPointF point) const override;

private:
    struct Figure {
        QPainterPath path;
        QBrush fill;
        QPen stroke;
        std::optional<QRectF> rect; // when the path is no more than this
    };

    std::vector<Figure> figures_;
    QRectF bounds_;
    QRectF opaque_;
};

} // namespace kv
