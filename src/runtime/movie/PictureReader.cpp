/*
 * Turns picture records into images, along one path for JPEG or PNG data with an optional separate
 * alpha plane, and another for zlib-packed pixels with or without a palette. Both charge the
 * picture's size to a total for the whole movie. Where pixels are put together here, they go
 * through one shared loop that asks a callback for each.
 */
#include "runtime/movie/PictureReader.h"

#include "core/Compression.h"
#include "runtime/display/PictureDecoder.h"

#include <QtEndian>

namespace kv {
namespace {

// 268,435,456 pixels, a gigabyte at four bytes each.
constexpr qint64 kMostPixelsInMovie = 1 << 28;

// Old writers put an end and a start of image, in either order, before the picture or between its
// tables and the rest, and decoders stop there.
QByteArray withoutStrayMarkers(QByteArray jpeg) {
    constexpr QByteArrayView kEndThenStart = "\xFF\xD9\xFF\xD8";
    constexpr std::uint8_t kStartOfScan = 0xDA;
    if (jpeg.startsWith(kEndThenStart))
        jpeg.remove(0, kEndThenStart.size());
    // Starts after the two-byte start marker and hops from segment to segment. It ends at the
    // start of scan, as the picture data behind it is not cut into segments with lengths.
    for (qsizetype at = 2; at + 4 <= jpeg.size() && std::uint8_t(jpeg[at + 1]) != kStartOfScan;) {
        if (QByteArrayView(jpeg).sliced(at).startsWith(kEndThenStart))
            return jpeg.remove(at, kEndThenStart.size());
        // The length counts its own two bytes but not the marker's, so 67 moves on by 69.
        at += 2 + qFromBigEndian<std::uint16_t>(jpeg.constData() + at + 2);
    }
    return jpeg;
}

QByteArray inflate(QByteArrayView packed, qsizetype size) {
    // Some writers pad the last row further than they need to.
    constexpr qsizetype kSlack = 1024;
    QByteArray bytes = uncompress(packed, Compression::Zlib, size + kSlack);
    // Callers index up to `size` without a check, so anything shorter has to fail here.
    if (bytes.size() < size)
        failMovie(u"画像の画素が足りません"_s);
    return bytes;
}

// The file's colours are premultiplied, but nothing makes them stay within their alpha.
QRgb soundPixel(int red, int green, int blue, int alpha) {
    return qRgba(std::min(red, alpha), std::min(green, alpha), std::min(blue, alpha), alpha);
}

template <typename PixelAt>
QImage imageOf(QSize size, bool withAlpha, PixelAt pixelAt) {
    QImage image(size, withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = pixelAt(x, y);
    }
    return image;
}

} // namespace

void PictureReader::reserve(QSize size) {
    checkPictureSize(size.width(), size.height());
    // Never given back, even when a later picture takes the same id.
    pixels_ += qint64(size.width()) * size.height();
    if (pixels_ > kMostPixelsInMovie)
        failMovie(u"画像が大きすぎます"_s);
}

QImage PictureReader::readCompressed(BitReader& in, int version) {
    const std::uint32_t length = version >= 3 ? in.u32() : 0;
    if (version >= 4)
        in.u16(); // deblocking
    QByteArray bytes = (version >= 3 ? in.bytes(length) : in.rest()).toByteArray();
    if (version == 1)
        bytes.prepend(jpegTables_);

    const bool isPng = bytes.startsWith("\x89PNG");
    if (!isPng)
        bytes = withoutStrayMarkers(std::move(bytes));
    QImage image = decodePicture(bytes);
    reserve(image.size());
    // A PNG carries its own alpha, and a JPEG with nothing after it is opaque.
    if (isPng || in.atEnd())
        return image;

    const QByteArray alpha = inflate(in.rest(), qsizetype(image.width()) * image.height());
    return imageOf(image.size(), true, [&](int x, int y) {
        const QRgb color = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
        return soundPixel(qRed(color), qGreen(color), qBlue(color),
                          std::uint8_t(alpha[y * image.width() + x]));
    });
}

QImage PictureReader::readLossless(BitReader& in, bool withAlpha) {
    enum { kIndexed = 3, kFifteenBit, kFullColor };
    const int format = in.u8();
    if (format < kIndexed || format > kFullColor)
        failMovie(u"未知の画像形式があります"_s);
    // Braces fix the order of the two reads: width, then height.
    const QSize size{in.u16(), in.u16()};
    reserve(size);

    // Formats 3, 4 and 5 take 1, 2 and 4 bytes a pixel.
    const int pixelBytes = 1 << (format - kIndexed);
    const int colors = format == kIndexed ? in.u8() + 1 : 0;
    const int colorBytes = withAlpha ? 4 : 3;
    // Rows are filled up to a multiple of four: 5 bytes take 8.
    const qsizetype stride = (size.width() * pixelBytes + 3) & ~3;
    // The palette, if there is one, sits before the pixels in the same packed block.
    const QByteArray bytes = inflate(in.rest(), colors * colorBytes + stride * size.height());
    const auto* palette = reinterpret_cast<const std::uint8_t*>(bytes.constData());

    return imageOf(size, withAlpha, [&](int x, int y) -> QRgb {
        const std::uint8_t* p = palette + colors * colorBytes + y * stride + x * pixelBytes;
        if (format == kFullColor)
            return soundPixel(p[1], p[2], p[3], withAlpha ? p[0] : 255);
        if (format == kFifteenBit) {
            const auto channel = [&](int shift) {
                // Stretches five bits to eight: 31 becomes 255 and 16 becomes 131.
                return ((p[0] << 8 | p[1]) >> shift & 31) * 255 / 31;
            };
            return qRgb(channel(10), channel(5), channel(0));
        }
        // An index past the palette takes the last colour, instead of reading pixel bytes as one.
        const std::uint8_t* color = palette + std::min<int>(*p, colors - 1) * colorBytes;
        return soundPixel(color[0], color[1], color[2], withAlpha ? color[3] : 255);
    });
}

} // namespace kv
