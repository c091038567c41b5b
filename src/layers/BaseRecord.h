#pragma once

#include "core/ByteStream.h"
#include "runtime/display/DisplayObject.h"

namespace kv {

// The nine fields that every page's record begins with.
struct BaseRecord {
    static BaseRecord of(const DisplayObject& page, bool logicallyVisible);
    static BaseRecord read(ByteReader& in);

    void write(ByteWriter& out) const;
    // Everything but the logical visibility, which the page keeps itself.
    void applyTo(DisplayObject& page) const;

    double alpha;
    BlendMode blendMode;
    double rotation, scaleX, scaleY;
    bool shown, logicallyVisible;
    double x, y;
};

// Fails with an Error on a name that is no blend mode.
BlendMode readBlendMode(ByteReader& in);

// How every page's line in [dump_lay] begins.
QString dumpBase(const DisplayObject& page, bool logicallyVisible);

} // namespace kv
