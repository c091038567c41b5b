#pragma once

#include "runtime/display/DisplayObject.h"

namespace kv {

// Draws an object over `target` as it would look on a stage of that size: with its matrix, colour
// transform, blend mode and filters, but whether or not the object itself is visible or on a stage.
// The stage is painted by the same code.
void drawObject(QImage& target, const DisplayObject& object);

} // namespace kv
