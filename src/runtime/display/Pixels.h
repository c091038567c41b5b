#pragma once

// From real coordinates to whole pixels. Scripts can put an object anywhere, so these take any
// number and bring it within a range that leaves room for arithmetic in int.

#include <QRect>
#include <QTransform>

#include <cmath>

namespace kv {

inline constexpr double kFarthestPixel = 1 << 22;

inline int floorPixel(double value) {
    return value > -kFarthestPixel ? int(std::floor(std::min(value, kFarthestPixel)))
                                   : int(-kFarthestPixel);
}

// Halves always go the same way, so that things a whole number of pixels apart stay so.
inline int nearestPixel(double value) {
    return floorPixel(value + 0.5);
}

inline QPoint nearestPixel(QPointF point) {
    return {nearestPixel(point.x()), nearestPixel(point.y())};
}

inline QRect nearestPixels(const QRectF& rect) {
    return {nearestPixel(rect.topLeft()), nearestPixel(rect.bottomRight()) - QPoint(1, 1)};
}

// Every pixel that the rectangle touches.
inline QRect outerPixels(const QRectF& rect) {
    if (rect.isEmpty())
        return {};
    return {QPoint(floorPixel(rect.left()), floorPixel(rect.top())),
            QPoint(-floorPixel(-rect.right()) - 1, -floorPixel(-rect.bottom()) - 1)};
}

// The pixels that it covers wholly.
inline QRect innerPixels(const QRectF& rect) {
    const QRect inner(QPoint(-floorPixel(-rect.left()), -floorPixel(-rect.top())),
                      QPoint(floorPixel(rect.right()) - 1, floorPixel(rect.bottom()) - 1));
    return inner.isEmpty() ? QRect() : inner;
}

inline bool keepsAxes(const QTransform& transform) {
    return transform.type() <= QTransform::TxScale;
}

} // namespace kv
