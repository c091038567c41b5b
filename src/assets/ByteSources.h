#pragma once

#include "assets/CriptRC4.h"
#include "runtime/audio/MediaFile.h"

namespace kv {

ByteSource sourceOverBytes(const QByteArray& bytes);
// Reads the file piece by piece, except for its `enciphered` leading bytes, which it deciphers now.
// Fails with an Error when the file cannot be opened.
ByteSource sourceOverFile(const QString& path, const CriptRC4& cipher, std::uint32_t enciphered);

} // namespace kv
