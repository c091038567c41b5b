#pragma once

#include "runtime/movie/BitReader.h"

namespace kv {

// Decodes the pictures of one movie, each from after its id, and fails once they add up to more
// than any movie should hold.
class PictureReader {
public:
    // For the oldest kind of JPEG record, which leaves its tables out.
    void setJpegTables(QByteArrayView tables) { jpegTables_ = tables.toByteArray(); }

    // JPEG, or PNG in its place. `version` is that of the record, 1 to 4; from 3 an alpha plane can
    // follow.
    QImage readCompressed(BitReader& in, int version);
    QImage readLossless(BitReader& in, bool withAlpha);

private:
    void reserve(QSize size);

    QByteArray jpegTables_;
    qint64 pixels_ = 0;
};

} // namespace kv
