#pragma once

// Big-endian record streams. A text is a 16-bit byte count and that many bytes of UTF-8.

#include "core/Text.h"

#include <cstdint>

namespace kv {

class ByteWriter {
public:
    void writeBoolean(bool value);
    void writeU8(std::uint8_t value);
    void writeU16(std::uint16_t value);
    void writeU32(std::uint32_t value);
    void writeI32(std::int32_t value);
    void writeFloat(double value);
    void writeDouble(double value);
    // Fails with an Error, writing nothing, when the text does not fit its count.
    void writeText(QStringView text);
    void writeBytes(QByteArrayView bytes);

    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Every read past the end fails with an Error of the end-of-file kind.
class ByteReader {
public:
    explicit ByteReader(QByteArray bytes) : bytes_(std::move(bytes)) {}

    bool readBoolean();
    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    std::int32_t readI32();
    double readFloat();
    double readDouble();
    QString readText();
    // A text whose count is not written before it.
    QString readText(qsizetype byteCount);
    QByteArray readBytes(qsizetype count);

    qsizetype remaining() const { return bytes_.size() - position_; }
    // Fails unless `count` more bytes are there: the check to make before allocating for them.
    void require(qsizetype count) const;

private:
    const char* take(qsizetype count);

    QByteArray bytes_;
    qsizetype position_ = 0;
};

} // namespace kv
