#pragma once

// Content versions below 13 cannot make a sound of MP3 bytes, only of a movie's embedded sound. So
// the frames are wrapped in a one-frame movie, and that is read.

#include "runtime/audio/Sound.h"

namespace kv::MP3ByteArray2Sound {

// Both fail as MP3Parser does, and give nothing when there is no whole frame.
QByteArray buildMovie(const QByteArray& mp3);
SoundPtr loadBytes(const QByteArray& mp3);

} // namespace kv::MP3ByteArray2Sound
