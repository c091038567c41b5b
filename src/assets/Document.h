#pragma once

#include "runtime/display/DisplayObject.h"
#include "runtime/movie/Movie.h"

#include <QImage>

namespace kv {

// What a picture or movie file comes to. It is made on a worker and can be shown any number of
// times.
struct Document {
    // Fails with an Error.
    static Document decode(const QByteArray& bytes);

    DisplayObjectPtr instantiate() const;
    // Whether anything but this object still holds the content.
    bool isInUse() const;

    // One or the other.
    QImage picture;
    MoviePtr movie;
};

} // namespace kv
