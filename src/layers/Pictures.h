#pragma once

#include "runtime/display/Bitmap.h"
#include "runtime/display/Loader.h"

namespace kv {

// The still picture in something that getDoc returned; null for anything else, and until it loads.
inline const Bitmap* bitmapOf(const DisplayObject& picture) {
    const auto* loader = dynamic_cast<const Loader*>(&picture);
    return dynamic_cast<const Bitmap*>(loader ? loader->content().get() : &picture);
}

// Where it came from; empty when its format is a module's.
inline QString urlOf(const DisplayObject* picture) {
    const auto* loader = dynamic_cast<const Loader*>(picture);
    return loader ? loader->url() : QString();
}

} // namespace kv
