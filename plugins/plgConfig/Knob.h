#pragma once

#include "Control.h"

namespace kv {

// A dial for a percentage, between its caption and its read-out. Dragging up or to the right turns
// it up.
class Knob : public RangeControl {
public:
    Knob(Stage& stage, QString caption)
        : RangeControl(stage, {100, 1, 0}), caption_(std::move(caption)) {}

private:
    QRectF contentBounds() const override;
    void paint(QPainter& painter) const override;
    void pressed(QPointF position) override;
    void dragged(QPointF position) override;

    QString caption_;
    QPointF last_;
    double turned_ = 0; // finer than the value, so that a slow drag adds up
};

} // namespace kv
