/*
 * Writes small SWF movies record by record in memory, reads them with the real reader and checks
 * what comes out. Pictures, fills, strokes and masks are checked by pixels on the stage, playback
 * by frame numbers and events, sounds and fonts by their fields. The last test expects damaged or
 * oversized input to be refused with an Error. Numbers passed to record() are SWF tag codes, and
 * the bytes after them follow that tag's layout.
 */
#include "core/Compression.h"
#include "core/Files.h"
#include "display/StageFixture.h"
#include "runtime/movie/MovieClip.h"
#include "support/MovieWriter.h"

#include <QBuffer>

namespace kv {
namespace {

// Without alpha, since these are compared directly with the pixels that shown() returns.
constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

MATCHER_P(LooksLike, color, "") {
    // Adds up the differences of the three channels, so rounding in blending and JPEG coding
    // passes: 0xFF8080 against 0xFF7F7F differs by 2.
    return std::abs(qRed(arg) - qRed(color)) + std::abs(qGreen(arg) - qGreen(color)) +
               std::abs(qBlue(arg) - qBlue(color)) <
           16;
}

struct Movies : StageFixture {
    std::shared_ptr<MovieClip> show(const QByteArray& file) {
        stage->removeChildren();
        const auto clip = std::make_shared<MovieRoot>(readMovie(file));
        stage->addChild(clip);
        // Stopped so that the picture cannot move on between two pixel checks; tests of playback
        // start it themselves.
        clip->stop();
        return clip;
    }
};

QByteArray jpegOf(QColor color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QBuffer buffer;
    image.save(&buffer, "jpeg", 100);
    return buffer.data();
}

// One of each thing that is drawn, in a row of cells 20 pixels wide.
MovieWriter sampler() {
    // A clipped bitmap fill. The scale is 20 because shapes are measured in twips, 20 to the
    // pixel, and one picture pixel should cover one stage pixel.
    const auto pictureFill = [](int id) { return BitWriter().u8(0x41).u16(id).matrix({}, 20); };
    const QByteArray jpeg = jpegOf(QColor(0, 128, 0));
    MovieWriter movie;
    // 8 x 8 pixels of alpha, red, green, blue, with the colour already multiplied by alpha.
    // Half-clear red over white gives 128 + 127 in red and 127 in the others, 0xFF7F7F.
    movie.record(36, BitWriter().u16(1).u8(5).u16(8).u16(8).raw(
                         compress(QByteArray("\x80\x80\0\0", 4).repeated(64))));
    // A palette picture, whose colour count is stored less one: 1 means black and blue. It is 7
    // wide, but rows are padded to four bytes, so 8 rows take 64 index bytes.
    movie.record(20, BitWriter().u16(2).u8(3).u16(7).u16(8).u8(1).raw(
                         compress(QByteArray("\0\0\0\0\0\xFF", 6) + QByteArray(64, 1))));
    // A JPEG followed by a compressed alpha plane. Its colour also counts as multiplied already,
    // so green 128 at alpha 128 over white gives 0x7FFF7F.
    movie.record(
        35,
        BitWriter().u16(3).u32(int(jpeg.size())).raw(jpeg).raw(compress(QByteArray(64, '\x80'))));
    for (const int id : {1, 2, 3})
        movie.shape(10 + id, {0, 0, 8, 8}, pictureFill(id)).put(id, 10 + id, {20 * id - 20, 0});

    BitWriter gradient;
    // The gradient square reaches 16384 twips each way from its centre. Scaled to 200 twips and
    // moved by 10 pixels, it covers exactly the 20 pixels of the cell.
    gradient.u8(0x10).matrix({10, 0}, 200 / 16384.0).u8(2);
    gradient.u8(0).color(Qt::red).u8(255).color(Qt::blue);
    movie.shape(14, {0, 0, 20, 20}, gradient).put(4, 14, {60, 0});
    movie.shape(15, {4, 4, 12, 12}, BitWriter().u8(0).color(Qt::red), 4).put(5, 15, {80, 0});

    movie.shape(16, {0, 0, 20, 20}, Qt::green).shape(17, {0, 0, 10, 20}, Qt::red);
    // The red shape at depth 6 is a mask up to depth 7, so green shows only in the left half of
    // that cell. The green at depth 8 lies beyond the mask's reach and is whole.
    movie.put(6, 17, {100, 0}, 7).put(7, 16, {100, 0}).put(8, 16, {120, 0});
    // Half as red, behind a blur that is skipped, and screened.
    BitWriter tinted;
    // The flags announce a character, a matrix, a colour transform, filters and a blend mode, and
    // the fields must follow in that order.
    tinted.u8(0x0E).u8(0x03).u16(9).u16(17).matrix({120, 0});
    // Multipliers only, each 10 bits wide, where 256 means unchanged. Red becomes 128, and
    // screened over green gives 0x80FF00.
    tinted.bits(2, 1).bits(4, 10).bits(10, 128).bits(10, 256).bits(10, 256).bits(10, 256);
    movie.record(70, tinted.u8(1).u8(1).raw(QByteArray(9, 0)).u8(4));
    // Not valid byte code, so a reader that tried to interpret it would fail.
    return movie.record(82, BitWriter().raw("byte code")).frame();
}

TEST_F(Movies, DrawPicturesFillsStrokesMasksAndTintsHoweverCompressed) {
    // The first 8 bytes, signature, version and length, stay uncompressed in each form; only the
    // rest is packed.
    const QByteArray plain = sampler().file(), body = plain.mid(8);
    const QByteArray lzma = compress(body, Compression::Lzma);
    for (const QByteArray& file :
         {plain, QByteArray("C" + plain.mid(1, 7) + compress(body)),
          QByteArray("Z" + plain.mid(1, 7) + "size" + lzma.left(5) + lzma.mid(13))}) {
        show(file);
        const auto ground = box({0, 0, 200, 150});
        // Goes behind the movie, because the half-clear pictures and the masked cell are judged
        // against white.
        stage->setChildIndex(*ground, 0);
        const std::pair<QPoint, QRgb> expected[] = {
            {{4, 4}, 0xFF7F7F},   {{23, 4}, kBlue},     {{44, 4}, 0x7FFF7F}, {{60, 4}, 0xF90006},
            {{79, 4}, 0x0600F9},  {{90, 10}, kRed},     {{84, 10}, 0},       {{105, 5}, kGreen},
            {{115, 5}, 0xFFFFFF}, {{125, 5}, 0x80FF00}, {{135, 5}, kGreen}};
        for (const auto& [at, color] : expected)
            EXPECT_THAT(shown(at.x(), at.y()), LooksLike(color)) << file[0] << " at " << at.x();
    }
}

TEST_F(Movies, DrawCurvesWithRadialFillsAndTheNewestStrokes) {
    // An arch from (0, 50) over (50, 0) to (100, 50), closed by a straight edge.
    BitWriter arch;
    arch.u16(1).rect({-5, -5, 110, 60}).rect({0, 0, 100, 50}).u8(0);
    // A radial fill centred at (50, 40) with a radius of 400 twips, or 20 pixels. Both stops sit
    // at 128, half way out, so red turns to blue sharply at 10 pixels: (50, 35) is red and (50,
    // 20) blue.
    arch.u8(1).u8(0x12).matrix({50, 40}, 400 / 16384.0).u8(2);
    arch.u8(128).color(Qt::red).u8(128).color(Qt::blue);
    // One stroke 80 twips, or 4 pixels, wide, with no caps and mitred joins. The miter limit of 3
    // is an 8.8 fixed-point number.
    arch.u8(1).u16(80).bits(4, 0b0110).bits(12, 0).u16(3 << 8).color(Qt::green).u8(0x11);
    // Moves to (0, 1000) twips and selects the first fill and the first stroke.
    arch.bits(6, 0b1101).bits(5, 12).bits(12, 0).bits(12, 1000).bits(2, 3);
    // Edge fields store their width less two, so 11 means 13 bits. The control point is (50, -50)
    // in pixels, which puts the top of the curve at (50, 0).
    arch.bits(2, 2).bits(4, 11).bits(13, 1000).bits(13, -2000).bits(13, 1000).bits(13, 2000);
    arch.bits(2, 3).bits(4, 11).bits(2, 0).bits(13, -2000).bits(6, 0);
    show(MovieWriter().record(83, arch).put(1, 1).frame().file());
    EXPECT_EQ((std::array{shown(50, 35), shown(50, 20), shown(50, 0), shown(50, 51), shown(5, 5)}),
              (std::array{kRed, kBlue, kGreen, kGreen, 0u}));
}

TEST_F(Movies, PlayLoopAndJumpWhileNestedClipsKeepTheirOwnTime) {
    MovieWriter movie;
    movie.shape(1, {0, 0, 10, 10}, Qt::red);
    movie.sprite(2, MovieWriter().frame().frame().frame().frame().frame().frame().frame());
    movie.put(1, 2).put(2, 1).frame().label("moved").move(2, {20, 0}).frame().remove(2).frame();
    const auto clip = show(movie.file());
    const auto nested = std::dynamic_pointer_cast<MovieClip>(clip->children()[0]);
    int completions = 0;
    const Subscription watching = clip->listen(events::complete, [&](Event&) { ++completions; });

    clip->play();
    // The nested clip has seven frames and the outer three. When the inner one reaches 5, the
    // outer has gone 1, 2, 3, 1, 2 and completed once, and looping must have kept the same child
    // object.
    host.advanceUntil([&] { return nested->currentFrame() == 5; });
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(clip->children()[0], nested);

    // Frame numbers out of range are clamped: 99 shows the last frame, where the shape is gone,
    // and 0 further down shows the first.
    clip->gotoAndStop(99);
    EXPECT_EQ(shown(5, 5) | shown(25, 5), 0u);
    clip->gotoAndStop(clip->frameOf(u"moved"_s));
    EXPECT_EQ(shown(25, 5), kRed);
    clip->gotoAndStop(0);
    EXPECT_EQ(shown(5, 5), kRed);
    EXPECT_THROW(clip->frameOf(u"none"_s), Error);

    // The nested clip was still playing; off the stage it must no longer keep the loop awake.
    clip->removeFromParent();
    host.frames(2);
    EXPECT_TRUE(host.isAsleep());
}

// Made by "ffmpeg -f avm2": a red, a green and a blue frame.
TEST_F(Movies, PlayVideosThatWereConverted) {
    for (const QString& codec : {u"png"_s, u"mjpeg"_s}) {
        const auto clip = show(readFile(QStringLiteral(KESTOVAR_SOURCE_DIR) +
                                        u"/tests/movie/data/video_%1.swf"_s.arg(codec)));
        ASSERT_EQ(clip->totalFrames(), 3);
        EXPECT_EQ(clip->localBounds().toRect(), QRect(0, 0, 32, 16));
        // Out of order, to cover jumps both backwards and forwards. The pixel checked is the last
        // of 32 x 16, so a picture cut short would show.
        for (const auto& [frame, color] : {std::pair(3, kBlue), {1, kRed}, {2, kGreen}}) {
            clip->gotoAndStop(frame);
            EXPECT_THAT(shown(31, 15), LooksLike(color));
        }
    }
}

TEST_F(Movies, CarrySoundsFontsAndTheirGeneration) {
    MovieWriter writer;
    // 47 packs MP3, 44.1 kHz, 16 bits and stereo into one byte. The zero after the sample count is
    // MP3's seek field and must not end up in the data.
    writer.record(14, BitWriter().u16(7).u8(47).u32(1152).u16(0).raw("frames"));
    writer.record(76, BitWriter().u16(1).u16(7).raw("SoundClass").u8(0));
    // Flags 5 mean bold with font data present.
    writer.record(91, BitWriter().u16(8).u8(5).raw("明朝").u8(0).raw("OTTO")).frame();
    const MoviePtr movie = readMovie(writer.file(true));

    const MovieSound* sound = movie->soundBySymbol(u"SoundClass"_s);
    ASSERT_TRUE(sound);
    EXPECT_EQ(std::tie(sound->sampleRate, sound->channels, sound->sampleCount, sound->data),
              std::tuple(44100, 2, 1152u, QByteArray("frames")));
    ASSERT_EQ(movie->fonts.size(), 1u);
    EXPECT_EQ(std::tie(movie->fonts[0].name, movie->fonts[0].bold, movie->fonts[0].data),
              std::tuple(u"明朝"_s, true, QByteArray("OTTO")));
    EXPECT_FALSE(std::dynamic_pointer_cast<MovieClip>(makeMovieRoot(movie)));
}

TEST_F(Movies, RefuseDamageAndAbsurdSizes) {
    const QByteArray file = sampler().file();
    // Stops short of cuts that take away no more than the final two bytes, the length of an end
    // tag.
    for (qsizetype length = 0; length < file.size() - 2; length += 7)
        EXPECT_THROW(readMovie(file.left(length)), Error) << length;

    MovieWriter doubling;
    // Each sprite holds the one before it twice, so a tiny file unfolds to 2^38 copies of sprite
    // 1.
    for (int id = 1; id < 40; ++id)
        doubling.sprite(id, MovieWriter().put(1, id - 1).put(2, id - 1).frame());
    EXPECT_THROW(readMovie(doubling.put(1, 39).frame().file()), Error);
    // Claims 65535 x 65535 pixels, about 17 GB at four bytes each, and carries no data for them.
    const BitWriter huge = BitWriter().u16(1).u8(5).u16(0xFFFF).u16(0xFFFF);
    EXPECT_THROW(readMovie(MovieWriter().record(36, huge).frame().file()), Error);
}

} // namespace
} // namespace kv
