#pragma once

#include <QByteArray>

namespace kv {

enum class Compression {
    Zlib,
    Deflate, // without header or checksum
    Lzma,    // the classic stream: 5 property bytes, 8 of size, the data
};

QByteArray compress(QByteArrayView bytes, Compression kind = Compression::Zlib);

inline constexpr qsizetype kDefaultUncompressLimit = qsizetype(1) << 30;

// Fails with an Error on damaged or truncated input, and on output beyond `limit` bytes. Memory
// grows with what the stream really yields, never with what it claims.
QByteArray uncompress(QByteArrayView bytes, Compression kind = Compression::Zlib,
                      qsizetype limit = kDefaultUncompressLimit);

} // namespace kv
