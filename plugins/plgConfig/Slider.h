#pragma once

#include "Control.h"

namespace kv {

// A groove with a handle, and a read-out to the right of it. A press beside the handle brings it
// there.
class Slider : public RangeControl {
public:
    Slider(Stage& stage, Range range, double length);

private:
    QRectF contentBounds() const override;
    bool hitsContent(QPointF point) const override;
    void paint(QPainter& painter) const override;
    void pressed(QPointF position) override;
    void dragged(QPointF position) override;

    QRectF readOutBox() const;
    double handleCentre() const;

    double length_;
    double grasp_ = 0; // where the handle is held, from its centre
};

} // namespace kv
