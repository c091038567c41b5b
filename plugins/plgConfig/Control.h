#pragma once

// What the controls of the settings screen share: the dark theme, and following a press to its
// release. They are drawn as outlines, so they stay sharp at any scale, and each text has a dark
// plate under it, because the background is the game's and may be anything.

#include "runtime/display/Fonts.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/EventListenerMng.h"

namespace kv {

namespace theme {
inline constexpr QColor plate{24, 27, 33, 232};
inline constexpr QColor groove{66, 72, 84};
inline constexpr QColor accent{84, 168, 240};
inline constexpr QColor text{236, 239, 244};
inline constexpr double textSize = 14;
} // namespace theme

class Control : public DisplayObject {
public:
    explicit Control(Stage& stage);

    // Runs when the player has changed the value; showing one does not count.
    std::function<void()> onChange;

protected:
    // Positions are the control's own. The game sees nothing of a press on a control.
    virtual void pressed(QPointF) {}
    virtual void dragged(QPointF) {}
    virtual void clicked() {}
    virtual void paint(QPainter& painter) const = 0;

    // Of the part that is grasped: brighter under the pointer.
    QColor handleColor() const;
    double measure(const QString& text) const { return font_->measure(text); }
    void drawCentred(QPainter& painter, const QRectF& box, const QString& text) const;
    static void fillRounded(QPainter& painter, const QRectF& box, double radius, QColor color);

private:
    void paintContent(QPainter& painter) const final;
    QString cursorAt(QPointF) const final { return u"button"_s; }
    void stageChanged() final { evlmDrag.clear(); }
    void beginDrag(Stage& stage);

    FontPtr font_;
    bool hovered_ = false;
    EventListenerMng evlm;
    EventListenerMng evlmDrag;
};

// A control for a number from 0 up to a limit.
class RangeControl : public Control {
public:
    struct Range {
        double maximum;
        double step;
        int digits; // of the read-out, after the point
    };

    RangeControl(Stage& stage, Range range) : Control(stage), range_(range) {}

    double value() const { return value_; }
    void show(double value);

protected:
    double fraction() const { return value_ / range_.maximum; }
    QString readOut() const { return QString::number(value_, 'f', range_.digits); }
    // The player's doing: goes to the nearest step.
    void moveTo(double fraction);

private:
    Range range_;
    double value_ = 0;
};

} // namespace kv
