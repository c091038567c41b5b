#pragma once

// Works out which parts of the stage need repainting. A setter only leaves a mark on its object and
// on the way to the root; once a frame the marks are followed down, and each changed object gives
// up the place it had and the place it has now. However often it changed in between costs nothing.

#include "runtime/display/DisplayObject.h"

namespace kv {

class Damage {
public:
    void add(QRect rect);
    // The object and its descendants no longer show where they did.
    void withdraw(DisplayObject& object);
    // All that is due on a stage of this size, as a few rectangles that do not overlap.
    std::vector<QRect> take(DisplayObject& root, QSize size);

private:
    void collect(DisplayObject& object, const QTransform& parentToStage, QRect clip, bool moved);
    void addParts(const DisplayObject::Changes& changes, const QTransform& toStage, QRect clip);
    void replace(QRect& shown, QRect now);

    QSize size_;
    std::vector<QRect> rects_;
};

} // namespace kv
