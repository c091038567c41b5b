#pragma once

#include "core/Text.h"

namespace kv {

// Joins kana with their voicing marks, which some file systems store apart. It is deliberately less
// than Unicode's normalisation, which would also change the kanji of a name.
QString normalizeToNFC(QString text);

} // namespace kv
