#pragma once

#include "runtime/display/DisplayObject.h"

#include <QImage>

namespace kv {

// What a picture file comes to. It is made on a worker and can be shown any number of times.
struct Document {
    // Fails with an Error.
    static Document decode(const QByteArray& bytes);

    DisplayObjectPtr instantiate() const;
    // Whether anything but this object still holds the content.
    bool isInUse() const;

    QImage picture;
};

} // namespace kv
