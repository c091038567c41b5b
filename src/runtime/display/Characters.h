#pragma once

// What a reader takes for one character may be several 16-bit units: a surrogate pair, a kanji with
// its variation selector, a letter with its accents, a joined emoji. Text is placed, revealed and
// edited by such characters, so that none is ever cut in two.

#include "core/Text.h"

#include <vector>

namespace kv {

// The character that starts at `position`, which must lie within the text.
QStringView characterAt(QStringView text, qsizetype position);
std::vector<QStringView> charactersOf(QStringView text);

// The first code point of a text that is not empty.
char32_t firstCodePoint(QStringView text);

// Whether vertical writing leaves a character standing. The others lie on their side, unless the
// font has a vertical form for them.
bool standsUpright(char32_t code);

} // namespace kv
