#pragma once

// The attributes that place and tint a display object, shared by pages, buttons and modules.
// Lengths in attributes are configured pixels; everything they are turned into is stage pixels.

#include "assets/RunFacts.h"
#include "core/Table.h"
#include "runtime/display/DisplayObject.h"

namespace kv {

// Places `target` so that something the size of `base` lies where the attributes say. With
// `isButton3` only a third of the width counts.
void setXY(const RunFacts& facts, const DisplayObject& base, Table& hArg, DisplayObject& target,
           bool centerIfNone = false, bool isButton3 = false);
// Stands `target` on the bottom edge: "l", "c", "r", or its centre in pixels.
void setXYByPos(const RunFacts& facts, const DisplayObject& base, const QString& pos,
                DisplayObject& target);
void setXYCenter(const RunFacts& facts, DisplayObject& object);

void argChk_BlendmodeAndSet(const Table& hArg, DisplayObject& target);

// Applies those of alpha, blendmode, rotation, scale_x and scale_y that are present.
void setLook(Table& hArg, DisplayObject& target);
// Undoes that and the colour transform; filters go too when the attribute `filter` says so.
void clearLook(Table& hArg, DisplayObject& target);

} // namespace kv
