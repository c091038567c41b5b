#pragma once

#include "runtime/audio/Sound.h"

namespace kv {

// MPEG audio of any rate, without the encoder's padding where the file says how much that is.
// Fails with an Error. Work for a worker.
SoundPtr decodeMp3(const QByteArray& bytes);

} // namespace kv
