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
    void drawPath(QPainterPath path, QBrush fill, QPen stroke = Qt::NoPen);
    void clearDrawing();
};

} // namespace kv
