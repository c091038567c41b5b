#pragma once

// What a reader takes for one character may be several 16-bit units: a surrogate pair, a kanji with
// its variation selector, a letter with its accents, a joined emoji. Text is placed, revealed,
// logged and edited by such characters, so that none is ever cut in two.

#include "core/Text.h"

#include <vector>

namespace kv {

// The character that starts at `position`, which must lie within the text.
QStringView characterAt(QStringView text, qsizetype position);
std::vector<QStringView> charactersOf(QStringView text);

// Where the first character that starts at or after `position` starts, and the last character of a
// text that is not empty. Both look only a little way back, so a long text costs no more than a
// short one; a character longer than that is taken apart.
qsizetype nextCharacterStart(QStringView text, qsizetype position);
QStringView lastCharacterOf(QStringView text);

// The first code point of a text that is not empty.
char32_t firstCodePoint(QStringView text);

} // namespace kv
