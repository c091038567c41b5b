#pragma once

#include "runtime/display/DisplayObject.h"
#include "runtime/movie/Movie.h"

namespace kv {

// Shows a shape of a movie.
class MovieShape : public DisplayObject {
public:
    explicit MovieShape(std::shared_ptr<const ShapeData> shape) : shape_(std::move(shape)) {}

    // Of the fills, which is what counts when the shape cuts others.
    QPainterPath outline() const;

protected:
    QRectF contentBounds() const override { return shape_->bounds; }
    void paintContent(QPainter& painter) const override;
    bool hitsContent(QPointF point) const override { return outline().contains(point); }

private:
    std::shared_ptr<const ShapeData> shape_;
};

} // namespace kv
