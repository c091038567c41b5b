#pragma once

#include "runtime/display/DisplayObject.h"
#include "runtime/display/TurnedPicture.h"

namespace kv {

// Shows a picture: premultiplied ARGB, or RGB32 when it is opaque, which lets the compositor skip
// what it hides. QImage shares its pixels, so any number of bitmaps can show one picture for free.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(QImage image = {});

    const QImage& image() const { return image_; }
    void setImage(QImage image);
    // For changing the pixels in place; the whole bitmap is repainted at the next frame.
    QImage& editImage();

protected:
    QRectF contentBounds() const override { return image_.rect(); }
    void paintContent(QPainter& painter) const override;
    QRectF opaqueBounds() const override;

private:
    const QImage& imageForScale(double scale) const;

    QImage image_;
    mutable QImage reduced_;
    // Of the picture last drawn turned.
    mutable Outline outline_;
};

} // namespace kv
