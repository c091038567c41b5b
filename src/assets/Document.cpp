#include "assets/Document.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/PictureDecoder.h"

namespace kv {

Document Document::decode(const QByteArray& bytes) {
    return {decodePicture(bytes)};
}

DisplayObjectPtr Document::instantiate() const {
    return std::make_shared<Bitmap>(picture);
}

bool Document::isInUse() const {
    return !picture.isDetached();
}

} // namespace kv
