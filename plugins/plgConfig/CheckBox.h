#pragma once

#include "Control.h"

namespace kv {

// A box to tick, with a caption for either state. A click on the caption counts too.
class CheckBox : public Control {
public:
    CheckBox(Stage& stage, QString tickedCaption, QString clearCaption)
        : Control(stage), tickedCaption_(std::move(tickedCaption)),
          clearCaption_(std::move(clearCaption)) {}

    bool value() const { return ticked_; }
    void show(bool ticked);

private:
    QRectF contentBounds() const override;
    void paint(QPainter& painter) const override;
    void clicked() override;

    const QString& caption() const { return ticked_ ? tickedCaption_ : clearCaption_; }

    QString tickedCaption_;
    QString clearCaption_;
    bool ticked_ = false;
};

} // namespace kv
