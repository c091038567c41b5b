/*
 * Turns values into one run of bytes, most significant byte first, and reads them back. The writer
 * only ever adds to the end of its buffer. The reader keeps a position, and every read reaches the
 * bytes through take(), which checks the count and then moves on. Nothing in the stream tells one
 * type from another, so the reads must come in the order and widths of the writes.
 */
#include "core/ByteStream.h"

#include "core/Error.h"

#include <QtEndian>

#include <bit>
#include <limits>

namespace kv {

namespace {

template <typename Integer>
void append(QByteArray& bytes, Integer value) {
    // The width written is that of the argument's type, so the casts at the call sites decide the
    // format.
    const Integer swapped = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char*>(&swapped), sizeof swapped);
}

} // namespace

void ByteWriter::writeBoolean(bool value) {
    writeU8(value ? 1 : 0);
}

void ByteWriter::writeU8(std::uint8_t value) {
    bytes_.append(char(value));
}

void ByteWriter::writeU16(std::uint16_t value) {
    append(bytes_, value);
}

void ByteWriter::writeU32(std::uint32_t value) {
    append(bytes_, value);
}

void ByteWriter::writeI32(std::int32_t value) {
    append(bytes_, value);
}

void ByteWriter::writeFloat(double value) {
    // The value is narrowed to four bytes, so 0.1 comes back as about 0.10000000149.
    append(bytes_, std::bit_cast<std::uint32_t>(float(value)));
}

void ByteWriter::writeDouble(double value) {
    append(bytes_, std::bit_cast<quint64>(value));
}

void ByteWriter::writeText(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    // The limit counts UTF-8 bytes: 21845 kanji of three bytes each make 65535 and still fit.
    if (utf8.size() > std::numeric_limits<std::uint16_t>::max())
        throw Error(u"文字列が長すぎて記録できません（%1バイト）"_s.arg(utf8.size()),
                    Error::Kind::Range);
    writeU16(std::uint16_t(utf8.size()));
    writeBytes(utf8);
}

void ByteWriter::writeBytes(QByteArrayView bytes) {
    bytes_.append(bytes);
}

bool ByteReader::readBoolean() {
    return readU8() != 0;
}

std::uint8_t ByteReader::readU8() {
    return std::uint8_t(*take(1));
}

std::uint16_t ByteReader::readU16() {
    return qFromBigEndian<std::uint16_t>(take(2));
}

std::uint32_t ByteReader::readU32() {
    return qFromBigEndian<std::uint32_t>(take(4));
}

std::int32_t ByteReader::readI32() {
    return std::int32_t(readU32());
}

double ByteReader::readFloat() {
    return std::bit_cast<float>(readU32());
}

double ByteReader::readDouble() {
    return std::bit_cast<double>(qFromBigEndian<quint64>(take(8)));
}

QString ByteReader::readText() {
    // The count is already consumed when the text proves too short, so the position then stays two
    // bytes further on.
    return readText(readU16());
}

QString ByteReader::readText(qsizetype byteCount) {
    return QString::fromUtf8(take(byteCount), byteCount);
}

QByteArray ByteReader::readBytes(qsizetype count) {
    return QByteArray(take(count), count);
}

void ByteReader::require(qsizetype count) const {
    // Comparing with what remains, instead of adding to the position, cannot overflow.
    if (count < 0 || count > remaining())
        throw Error(u"データが途中で終わっています"_s, Error::Kind::EndOfFile);
}

const char* ByteReader::take(qsizetype count) {
    // The check comes before the move, so a failed take leaves the position alone. The pointer
    // leads into bytes_, and callers copy from it at once.
    require(count);
    position_ += count;
    return bytes_.constData() + position_ - count;
}

} // namespace kv
