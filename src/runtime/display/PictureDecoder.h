#pragma once

#include <QImage>

namespace kv {

// Fails with an Error for a size that no picture of a game has.
void checkPictureSize(double width, double height);

// PNG or JPEG bytes as a Bitmap wants them: RGB32 when no pixel is transparent, otherwise
// premultiplied ARGB. Fails with an Error on anything else. Safe on any thread.
QImage decodePicture(const QByteArray& bytes);

} // namespace kv
