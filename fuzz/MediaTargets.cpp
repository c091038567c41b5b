/*
 * Attacks the decoders of movies, MP3 and oggo sound with bytes that need not be valid. Seeds are
 * built on the spot, and those of the movie target are joined by the data files of the movie
 * tests. Sound is only decoded, but a movie is also put into the shared game and run for a few
 * frames.
 */
#include "Fuzz.h"
#include "assets/Document.h"
#include "assets/MP3ByteArray2Sound.h"
#include "assets/OggLib.h"
#include "core/Compression.h"
#include "core/Files.h"
#include "engine/Components.h"
#include "support/Media.h"
#include "support/MovieWriter.h"

namespace kv {
namespace {

const FuzzTarget movie(
    "movie",
    [] {
        // The outer movie nests a sprite with two frames of its own, and takes something away
        // again before its second frame.
        MovieWriter inner, outer;
        inner.put(1, 1).frame().move(1, {3, 3}).frame();
        outer.shape(1, {0, 0, 20, 20}, Qt::red)
            .shape(2, {5, 5, 20, 20},
                   BitWriter().u8(0x10).matrix({}, 0.1).u8(2).u8(0).color(Qt::red).u8(255).color(
                       Qt::blue),
                   2)
            .sprite(3, inner)
            .put(1, 1, {}, 2)
            .put(2, 2)
            .put(3, 3)
            .label("a")
            .frame()
            .remove(2)
            .frame();
        QByteArrayList files{outer.file(), outer.file(true)};
        for (const QFileInfo& file :
             QDir(QString::fromUtf8(KESTOVAR_SOURCE_DIR "/tests/movie/data"))
                 .entryInfoList(QDir::Files))
            files += readFile(file.filePath());
        return files;
    },
    [](const QByteArray& input) {
        // Plain pictures are Qt's to decode.
        if (!isMovie(input))
            return;
        const Document document = Document::decode(input);
        Game& game = sharedStand();
        game.components().root.addChild(document.instantiate());
        game.host.frames(3);
        // The game is shared, so the movie must go before the next input brings its own.
        game.components().root.removeChildren();
    });

const FuzzTarget mp3(
    "mp3",
    [] {
        return QByteArrayList{ffmpeg(risingTone(0.1), u"mp3"_s),
                              ffmpeg(risingTone(0.1, 22050), u"mp3"_s)};
    },
    [](const QByteArray& input) { MP3ByteArray2Sound::loadBytes(input); });

const FuzzTarget oggo(
    "oggo",
    [] {
        // The first byte of the header tells how the samples are packed, 0 to 3 here. The length 4
        // is given because the literals hold zero bytes, at which a plain C string would end.
        const QByteArray samples(400, '\x3C');
        return QByteArrayList{QByteArray("\0\0\0\0", 4) + samples,
                              QByteArray("\1\0\0\0", 4) + compress(samples, Compression::Zlib),
                              QByteArray("\2\0\0\0", 4) + compress(samples, Compression::Deflate),
                              QByteArray("\3\0\0\0", 4) + compress(samples, Compression::Lzma)};
    },
    [](const QByteArray& input) { OggLib::getOggoSound(input)->samples(); });

} // namespace
} // namespace kv
