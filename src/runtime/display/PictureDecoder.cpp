/*
 * Decodes PNG and JPEG bytes into one of two pixel formats. The first bytes decide which decoder
 * runs, and the size is checked from the reader before the pixels are read. Whatever fails on the
 * way ends in an Error, so no null image is returned.
 */
#include "runtime/display/PictureDecoder.h"

#include "core/Error.h"
#include "core/Number.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <span>

namespace kv {

namespace {

constexpr int kLongestSide = 16384;
constexpr int kMostPixels = 1 << 25;

// The JPEG decoder would fill the missing part with grey and call that success.
bool isWholeJpeg(const QByteArray& bytes) {
    constexpr char kMarker = '\xFF', kStartOfScan = '\xDA';
    // Starts after the two opening bytes and hops over the segments. A length counts its own two
    // bytes, so 16 means a step of 18. An end marker in a thumbnail inside a segment is thus
    // passed over.
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == kMarker && bytes[at + 1] != kStartOfScan)
        at += bytes[at + 1] == kMarker ? 1 : 2 + qFromBigEndian<quint16>(bytes.data() + at + 2);
    return bytes.indexOf("\xFF\xD9", at) >= 0;
}

bool isOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        // The alpha of the combined row stays 255 only if every pixel in it has 255.
        QRgb all = ~0u;
        for (const QRgb pixel :
             std::span(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width()))
            all &= pixel;
        if (qAlpha(all) != 255)
            return false;
    }
    return true;
}

} // namespace

void checkPictureSize(double width, double height) {
    // Written as a negation so that NaN fails too.
    if (!(width <= kLongestSide && height <= kLongestSide && width * height <= kMostPixels))
        throw Error(
            u"画像が大きすぎます（%1 x %2）"_s.arg(numberToText(width), numberToText(height)),
            Error::Kind::Range);
}

QImage decodePicture(const QByteArray& bytes) {
    const bool isPng = bytes.startsWith("\x89PNG");
    if (!isPng && !bytes.startsWith("\xFF\xD8"))
        throw Error(u"対応している画像形式ではありません"_s);
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, isPng ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    checkPictureSize(reader.size().width(), reader.size().height());
    QImage image = isPng || isWholeJpeg(bytes) ? reader.read() : QImage();
    if (image.isNull())
        throw Error(u"画像が壊れています"_s);

    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    // At full alpha both formats hold the same bytes, so a new label is enough.
    if (image.hasAlphaChannel() && isOpaque(image))
        image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

} // namespace kv
