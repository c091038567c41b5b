/*
 * Decodes a movie's numbers, text, colours and geometry by taking bytes off the front of a view.
 * Everything passes through bytes(), which checks the length and drops unused bits; bits() fetches
 * its bytes there too, then hands them out singly.
 */
#include "runtime/movie/BitReader.h"

#include "core/Error.h"

#include <QtEndian>

namespace kv {

void failMovie(const QString& reason) {
    throw Error(u"ムービーを読み込めません（%1）"_s.arg(reason));
}

std::uint32_t BitReader::bits(int count) {
    std::uint32_t value = 0;
    for (; count > 0; --count) {
        if (unusedBits_ == 0) {
            // u8() resets unusedBits_ through align(), so the count has to be set after it.
            current_ = u8();
            unusedBits_ = 8;
        }
        // The highest bit comes first: three bits of 0xA0 are 101, which gives 5.
        value = value << 1 | (current_ >> --unusedBits_ & 1);
    }
    return value;
}

std::int32_t BitReader::signedBits(int count) {
    // Shifting up puts the sign in the top bit and shifting back spreads it: 101 in three bits
    // gives -3. Zero is apart because a shift by 32 is undefined.
    return count == 0 ? 0 : std::int32_t(bits(count) << (32 - count)) >> (32 - count);
}

QByteArrayView BitReader::bytes(qsizetype count) {
    if (count > bytes_.size())
        failMovie(u"途中で切れています"_s);
    align();
    // The result is a view into the movie's data, not a copy.
    return std::exchange(bytes_, bytes_.sliced(count)).first(count);
}

int BitReader::u16() {
    return qFromLittleEndian<std::uint16_t>(bytes(2).data());
}

std::uint32_t BitReader::u32() {
    return qFromLittleEndian<std::uint32_t>(bytes(4).data());
}

// Seven bits a byte, lowest first, with the top bit meaning that more follow: 0xAC 0x02 is 44 + (2
// << 7) = 300. It stops after five bytes at the latest.
std::uint32_t BitReader::variableU32() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 7) {
        const int byte = u8();
        value |= std::uint32_t(byte & 0x7F) << shift;
        if (byte < 0x80)
            break;
    }
    return value;
}

QString BitReader::text() {
    const qsizetype length = std::find(bytes_.begin(), bytes_.end(), '\0') - bytes_.begin();
    // Without a terminator, length + 1 exceeds what is left, so bytes() fails.
    return QString::fromUtf8(bytes(length + 1).chopped(1));
}

QColor BitReader::color(bool withAlpha) {
    // The braces matter: they fix the reads in left-to-right order, which parentheses would not.
    return QColor{u8(), u8(), u8(), withAlpha ? u8() : 255};
}

QRectF BitReader::rect() {
    align();
    const int width = int(bits(5));
    const auto edge = [&] { return signedBits(width) / kTwipsPerPixel; };
    const double left = edge(), right = edge(), top = edge(), bottom = edge();
    align();
    return {QPointF(left, top), QPointF(right, bottom)};
}

QTransform BitReader::matrix() {
    constexpr double kFixedOne = 65536;
    const auto pair = [this](double unit) {
        const int width = int(bits(5));
        return std::pair{signedBits(width) / unit, signedBits(width) / unit};
    };
    align();
    const auto [scaleX, scaleY] = flag() ? pair(kFixedOne) : std::pair(1.0, 1.0);
    // The skews are stored in the opposite order to the constructor's view of x and y, so skewY is
    // read first. An absent pair takes no width field either.
    const auto [skewY, skewX] = flag() ? pair(kFixedOne) : std::pair(0.0, 0.0);
    const auto [x, y] = pair(kTwipsPerPixel);
    align();
    return {scaleX, skewY, skewX, scaleY, x, y};
}

ColorTransform BitReader::colorTransform(bool withAlpha) {
    align();
    const bool hasOffsets = flag();
    const bool hasMultipliers = flag();
    const int width = int(bits(4));
    const auto terms = [&](double unit, double& red, double& green, double& blue, double& alpha) {
        for (double* term : {&red, &green, &blue})
            *term = signedBits(width) / unit;
        if (withAlpha)
            alpha = signedBits(width) / unit;
    };
    ColorTransform t;
    // The flag for offsets comes first, yet the multipliers' values do. A stored 256 is a
    // multiplier of 1.
    if (hasMultipliers)
        terms(256, t.redMultiplier, t.greenMultiplier, t.blueMultiplier, t.alphaMultiplier);
    if (hasOffsets)
        terms(1, t.redOffset, t.greenOffset, t.blueOffset, t.alphaOffset);
    align();
    return t;
}

} // namespace kv
