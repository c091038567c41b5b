#pragma once

// A node of the display tree. Display objects are always made with std::make_shared. A setter that
// changes something marks the area that the object covers, and the stage repaints only that.
//
// To draw something new, derive from this (or from Sprite, to have children as well), override
// contentBounds() and paintContent(), and call invalidate() when either would answer differently.

#include "runtime/display/Appearance.h"
#include "runtime/loop/EventDispatcher.h"

#include <QPainterPath>
#include <QTransform>

#include <span>

class QPainter;

namespace kv {

class Sprite;
class Stage;

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    const QString& name() const { return name_; }
    void setName(QString name);
    Sprite* parent() const { return parent_; }
    // Null while the object is not on a stage.
    Stage* stage() const { return stage_; }
    void removeFromParent();

    // Placement within the parent. Angles are degrees; values that are not finite are ignored.
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double x) { change(x_, x); }
    void setY(double y) { change(y_, y); }
    void setPosition(QPointF position);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double scale) { reshape(scaleX_, scale); }
    void setScaleY(double scale) { reshape(scaleY_, scale); }
    // Reads back between -180 and 180.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);
    // The size of the bounds within the parent. Setting it sets the scale.
    double width() const { return boundsInParent().width(); }
    double height() const { return boundsInParent().height(); }
    void setWidth(double width);
    void setHeight(double height);

    // Depth, seen in perspective from the centre of the stage. Turning about z is rotation().
    double z() const { return z_; }
    double scaleZ() const { return scaleZ_; }
    double rotationX() const { return rotationX_; }
    double rotationY() const { return rotationY_; }
    void setZ(double z) { change(z_, z); }
    void setScaleZ(double scale) { change(scaleZ_, scale); }
    void setRotationX(double degrees) { change(rotationX_, degrees); }
    void setRotationY(double degrees) { change(rotationY_, degrees); }

    // From the object's coordinates to its parent's. Setting it allows skew.
    QTransform matrix() const;
    void setMatrix(const QTransform& matrix);
    QPointF localToGlobal(QPointF point) const;
    QPointF globalToLocal(QPointF point) const;
    // Of the content and all children, in the object's own coordinates, without filters.
    QRectF localBounds() const;

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    // The same value as the colour transform's alpha multiplier.
    double alpha() const { return colorTransform_.alphaMultiplier; }
    void setAlpha(double alpha) { change(colorTransform_.alphaMultiplier, alpha); }
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& transform);
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode);
    const Filters& filters() const { return filters_; }
    void setFilters(Filters filters);
    // Shows only this part of the object, moved to the object's origin. It is the object's size
    // too.
    std::optional<QRectF> scrollRect() const { return scrollRect_; }
    void setScrollRect(std::optional<QRectF> rect);
    // Shows only what lies within this outline, given in the parent's coordinates.
    void setClipPath(std::optional<QPainterPath> path);

    // A hit on an object that takes no mouse input goes to a sibling beneath it that does, or else
    // counts as a hit on its parent. Sprites take it from the start; other objects do not.
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool enabled);
    // Whether Tab and a mouse press give the object the keyboard focus.
    bool tabEnabled() const { return tabEnabled_; }
    void setTabEnabled(bool enabled) { tabEnabled_ = enabled; }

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
    // The same, for content that is drawn pixel for pixel: where the object stands unscaled on
    // whole pixels, no pixel around the part changes with it.
    void invalidatePixels(QRect part);

private:
    friend class Compositor;
    friend class Damage;
    friend class InputRouter;
    friend class Sprite;
    friend class Stage;

    // What has changed since the stage last looked.
    struct Changes {
        bool whole = false; // the object with all its descendants
        bool content = false;
        bool descendants = false;
        QRectF part;
        std::vector<QRect> pixels;
    };

    // The result of the filters, which outlasts moving and fading.
    struct Filtered {
        QTransform transform;
        QRect source;
        QImage image;
    };

    EventDispatcher* eventParent() const override;
    virtual std::span<const std::shared_ptr<DisplayObject>> childList() const { return {}; }

    // From the object's coordinates to those of a stage of this size, given the same for its
    // parent.
    QTransform toStage(const QTransform& parentToStage, QSize stageSize) const;
    QTransform toStage() const;
    QTransform scrollOffset() const;
    QRectF boundsInParent() const;
    bool isSeen() const;

    void change(double& member, double value);
    void reshape(double& member, double value);
    void markWhole();
    void markAncestors();

    QString name_;
    Sprite* parent_ = nullptr;
    Stage* stage_ = nullptr;

    double x_ = 0, y_ = 0, z_ = 0;
    double scaleX_ = 1, scaleY_ = 1, scaleZ_ = 1;
    double rotation_ = 0, rotationX_ = 0, rotationY_ = 0, skew_ = 0;
    QTransform linear_; // scale, skew and rotation in one

    bool visible_ = true;
    bool mouseEnabled_ = false;
    bool tabEnabled_ = false;
    BlendMode blendMode_ = BlendMode::Normal;
    ColorTransform colorTransform_;
    Filters filters_;
    std::optional<QRectF> scrollRect_;
    std::optional<QPainterPath> clipPath_;

    Changes changes_;
    QRect shown_; // the stage pixels that its own content took when last painted
    mutable std::unique_ptr<Filtered> filtered_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

} // namespace kv
