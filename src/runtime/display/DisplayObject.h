#pragma once

// A node of the display tree. Display objects are always made with std::make_shared. A setter that
// changes something marks the area that the object covers, and the stage repaints only that.
//
// To draw something new, derive from this (or from Sprite, to have children as well), override
// contentBounds() and paintContent(), and call invalidate() when either would answer differently.

#include "runtime/display/Appearance.h"
#include "runtime/loop/EventDispatcher.h"

#include <QTransform>

class QPainter;

namespace kv {

class Sprite;
class Stage;

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    const QString& name() const;
    void setName(QString name);
    Sprite* parent() const;
    // Null while the object is not on a stage.
    Stage* stage() const;
    void removeFromParent();

    // Placement within the parent. Angles are degrees; values that are not finite are ignored.
    double x() const;
    double y() const;
    void setX(double x);
    void setY(double y);
    void setPosition(QPointF position);
    double scaleX() const;
    double scaleY() const;
    void setScaleX(double scale);
    void setScaleY(double scale);
    // Reads back between -180 and 180.
    double rotation() const;
    void setRotation(double degrees);
    // The size of the bounds within the parent. Setting it sets the scale.
    double width() const;
    double height() const;
    void setWidth(double width);
    void setHeight(double height);

    // Depth, seen in perspective from the centre of the stage. Turning about z is rotation().
    double z() const;
    double scaleZ() const;
    double rotationX() const;
    double rotationY() const;
    void setZ(double z);
    void setScaleZ(double scale);
    void setRotationX(double degrees);
    void setRotationY(double degrees);

    // From the object's coordinates to its parent's. Setting it allows skew.
    QTransform matrix() const;
    void setMatrix(const QTransform& matrix);
    QPointF localToGlobal(QPointF point) const;
    QPointF globalToLocal(QPointF point) const;
    // Of the content and all children, in the object's own coordinates, without filters.
    QRectF localBounds() const;

    bool visible() const;
    void setVisible(bool visible);
    // The same value as the colour transform's alpha multiplier.
    double alpha() const;
    void setAlpha(double alpha);
    const ColorTransform& colorTransform() const;
    void setColorTransform(const ColorTransform& transform);
    BlendMode blendMode() const;
    void setBlendMode(BlendMode mode);
    const Filters& filters() const;
    void setFilters(Filters filters);
    // Shows only this part of the object, moved to the object's origin. It is the object's size
    // too.
    std::optional<QRectF> scrollRect() const;
    void setScrollRect(std::optional<QRectF> rect);
    // Shows only what lies within this outline, given in the parent's coordinates.
    void setClipPath(std::optional<QPainterPath> path);

    // A hit on an object that takes no mouse input goes to the nearest sprite above it that does.
    // Sprites and text fields take it from the start; other objects do not.
    bool mouseEnabled() const;
    void setMouseEnabled(bool enabled);
    // Whether Tab and a mouse press give the object the keyboard focus.
    bool tabEnabled() const;
    void setTabEnabled(bool enabled);

    // Follows the pointer, keeping its offset, with the object's position held within `bounds`.
    void startDrag(std::optional<QRectF> bounds = {});
    void stopDrag();

protected:
    // The object's own drawing, in its own coordinates, below its children. The painter comes with
    // transform, clip and opacity set, and must be left as it came.
    virtual QRectF contentBounds() const { return {}; }
    virtual void paintContent(QPainter&) const {}
    // A part of the content that hides everything below it.
    virtual QRectF opaqueBounds() const { return {}; }
    virtual bool hitsContent(QPointF point) const { return contentBounds().contains(point); }
    // The cursor's shape over this point of the object (see Window), or empty to leave it alone.
    virtual QString cursorAt(QPointF) const { return {}; }
    // The object was put on a stage or taken off one, by itself or with an ancestor.
    virtual void stageChanged() {}

    // The content changed, and perhaps its bounds.
    void invalidate();
    // Only this part of the content changed, within unchanged bounds.
    void invalidate(const QRectF& part);
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

} // namespace kv
