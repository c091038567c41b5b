/*
 * Holds one piece of content as the bottom child, removing the previous one if it is still here,
 * and drops it on unload.
 */
#include "runtime/display/Loader.h"

namespace kv {

Loader::Loader(QString url) : url_(std::move(url)) {}

void Loader::setContent(DisplayObjectPtr content) {
    const DisplayObjectPtr old = std::exchange(content_, std::move(content));
    if (old && old->parent() == this)
        removeChild(*old);
    if (content_)
        addChildAt(content_, 0);
}

void Loader::unload() {
    unloaded_ = true;
    setContent(nullptr);
}

} // namespace kv
