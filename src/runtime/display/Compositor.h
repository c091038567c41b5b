#pragma once

// Paints the display tree. Most objects go straight onto the target, each faded by its own and its
// ancestors' alpha. One with a blend mode, a colour transform or filters is first painted with its
// descendants into a picture of its own, no larger than the area being repainted requires.

#include "runtime/display/DisplayObject.h"

#include <QPainter>

namespace kv {

// Draws an object over `target` as it would look on a stage of that size: with its matrix, colour
// transform, blend mode and filters, but whether or not the object itself is visible or on a stage.
// The stage is painted by the same code.
void drawObject(QImage& target, const DisplayObject& object);

class Compositor {
public:
    // `target` is the part of a stage of `stageSize` that begins at `origin`.
    Compositor(QImage& target, QPoint origin, QSize stageSize);

    void draw(const DisplayObject& object, QRect area);
    // The same, onto black.
    void drawAfresh(const DisplayObject& object, QRect area);

    // The stage pixels that drawing within `bounds` can touch.
    static QRect pixelsOf(const QRectF& bounds, const QTransform& toStage);
    // Those that the object can touch, with its descendants and filters.
    static QRect extent(const DisplayObject& object, const QTransform& parentToStage,
                        QSize stageSize);
    // What the object's scroll rectangle and clip path leave of `area`, at most.
    static QRect clipped(QRect area, const DisplayObject& object, const QTransform& parentToStage,
                         const QTransform& toStage);

private:
    static QRect unfilteredExtent(const DisplayObject& object, const QTransform& toStage,
                                  QSize stageSize);
    static bool isOnePicture(const DisplayObject& object);
    bool hides(const DisplayObject& object, const QTransform& parentToStage, QRect area) const;

    void paint(const DisplayObject& object, const QTransform& parentToStage, QRect area);
    void paintBranch(const DisplayObject& object, const QTransform& toStage, QRect area);
    void paintGroup(const DisplayObject& object, const QTransform& toStage, QRect area);
    void paintFiltered(const DisplayObject& object, const QTransform& toStage, QRect area);
    void paintPicture(QImage picture, QPoint position, const ColorTransform& colors);
    QImage pictureOf(const DisplayObject& object, const QTransform& toStage, QRect frame,
                     QRect area) const;
    void clipTo(QRect area);
    void clipTo(const QPainterPath& path, const QTransform& toStage);

    QPainter painter_;
    QTransform toTarget_;
    QSize stageSize_;
};

} // namespace kv
