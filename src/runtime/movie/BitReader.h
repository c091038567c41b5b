#pragma once

// The primitives of a movie file: little-endian numbers on byte boundaries, and between them fields
// of any number of bits. Every read past the end fails with an Error.

#include "runtime/display/Appearance.h"

#include <QTransform>

namespace kv {

inline constexpr double kTwipsPerPixel = 20;

[[noreturn]] void failMovie(const QString& reason);

class BitReader {
public:
    // The bytes must outlive the reader.
    explicit BitReader(QByteArrayView bytes) : bytes_(bytes) {}

    std::uint32_t bits(int count);
    std::int32_t signedBits(int count);
    bool flag() { return bits(1) != 0; }

    // All of these start at the next whole byte.
    void align() { unusedBits_ = 0; }
    QByteArrayView bytes(qsizetype count);
    QByteArrayView rest() { return bytes(bytes_.size()); }
    int u8() { return std::uint8_t(bytes(1)[0]); }
    int u16();
    std::uint32_t u32();
    std::uint32_t variableU32();
    QString text();
    QColor color(bool withAlpha);
    QRectF rect();
    QTransform matrix();
    ColorTransform colorTransform(bool withAlpha);

    bool atEnd() const { return bytes_.isEmpty(); }

private:
    QByteArrayView bytes_; // what is left
    int current_ = 0;
    int unusedBits_ = 0;
};

} // namespace kv
