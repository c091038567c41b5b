#pragma once

// Ogg Vorbis files, and the pre-decoded form "oggo": a little-endian 32-bit kind of compression,
// then stereo floats at 44,100 Hz. Both are work for a worker.

#include "runtime/audio/Sound.h"

namespace kv::OggLib {

enum class Kind : std::uint32_t { Plain, Zlib, Deflate, Lzma };

// Only mono and stereo at 44,100, 22,050 or 11,025 Hz; anything else fails with a raised text. With
// `out`, the sound's "oggo" form is added to it.
SoundPtr getSound(const QByteArray& ogg, QByteArray* out = nullptr, Kind kind = Kind::Zlib);
SoundPtr getOggoSound(const QByteArray& bytes);

} // namespace kv::OggLib
