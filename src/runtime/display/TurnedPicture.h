#pragma once

#include <QImage>

class QPainter;

namespace kv {

// Draws a picture through an affine `transform` to the painter's device, smoothed and with soft
// edges. QPainter can do the same, but takes several times as long and, for a large picture, waits
// on its thread pool. Onto an image whose clip is a rectangle of whole pixels, it blends straight
// into the pixels. False, with nothing drawn, for a format, a size or a transform that is too
// unusual.
bool drawTurnedPicture(QPainter& painter, const QImage& picture, const QTransform& transform);

} // namespace kv
