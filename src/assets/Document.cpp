/*
 * Decodes a file as a movie or a picture, judged by its bytes; whether `movie` is set then decides
 * the rest.
 */
#include "assets/Document.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/PictureDecoder.h"
#include "runtime/movie/MovieClip.h"

namespace kv {

Document Document::decode(const QByteArray& bytes) {
    if (isMovie(bytes))
        return {.movie = readMovie(bytes)};
    return {decodePicture(bytes)};
}

DisplayObjectPtr Document::instantiate() const {
    return movie ? makeMovieRoot(movie) : std::make_shared<Bitmap>(picture);
}

bool Document::isInUse() const {
    // This object holds one reference to the movie itself, so only a count above 1 means another
    // holder.
    return movie ? movie.use_count() > 1 : !picture.isDetached();
}

} // namespace kv
