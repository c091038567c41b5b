#include "runtime/display/Bitmap.h"

#include "runtime/display/Pixels.h"
#include "runtime/display/TurnedPicture.h"

#include <QPainter>

namespace kv {

Bitmap::Bitmap(QImage image) : image_(std::move(image)) {}

void Bitmap::setImage(QImage image) {
    if (image.cacheKey() != image_.cacheKey())
        editImage() = std::move(image);
}

QImage& Bitmap::editImage() {
    reduced_ = {};
    outline_ = {};
    invalidate();
    return image_;
}

void Bitmap::paintContent(QPainter& painter) const {
    const QTransform transform = painter.transform();
    if (transform.type() <= QTransform::TxTranslate) {
        // Between two pixels the picture would blur, and take several times as long.
        painter.resetTransform();
        painter.drawImage(nearestPixel({transform.dx(), transform.dy()}), image_);
        painter.setTransform(transform);
        return;
    }
    const double scale = std::max(std::hypot(transform.m11(), transform.m12()),
                                  std::hypot(transform.m21(), transform.m22()));
    const QImage& picture = transform.isAffine() ? imageForScale(scale) : image_;
    const QTransform enlarged = QTransform::fromScale(double(image_.width()) / picture.width(),
                                                      double(image_.height()) / picture.height());
    if (!keepsAxes(transform)) {
        if (!outline_.describes(picture))
            outline_ = Outline(picture);
        if (drawTurnedPicture(painter, picture, enlarged * transform, &outline_))
            return;
    }
    // Soft edges on an upright picture would let the background through between two that touch.
    painter.setRenderHint(QPainter::Antialiasing, !keepsAxes(transform));
    painter.drawImage(QRectF(image_.rect()), picture);
    painter.setRenderHint(QPainter::Antialiasing);
}

QRectF Bitmap::opaqueBounds() const {
    return image_.hasAlphaChannel() ? QRectF() : contentBounds();
}

// Smoothing looks at four pixels only, so below half size it would skip some and sparkle.
const QImage& Bitmap::imageForScale(double scale) const {
    QSize size = image_.size();
    for (; scale < 0.5 && size.width() > 1 && size.height() > 1; scale *= 2)
        size /= 2;
    if (size == image_.size())
        return image_;
    if (reduced_.size() != size)
        reduced_ = image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return reduced_;
}

} // namespace kv
