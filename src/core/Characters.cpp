/*
 * Splits UTF-16 text into the units a reader sees as single characters. characterAt() holds the
 * joining rules and works forwards only, since whether a code point joins depends on what precedes
 * it. The functions that look for a boundary near a position or the end therefore step back a
 * bounded distance and walk forwards from there. Results are views into the caller's text, which
 * has to outlive them.
 */
#include "core/Characters.h"

#include <algorithm>

namespace kv {
namespace {

constexpr char32_t kJoiner = 0x200D;
// No mark lies below this, so plain Latin text skips the table lookup.
constexpr char32_t kFirstMark = 0x300;

struct Range {
    char32_t first, last;
};

constexpr Range kSkinTones{0x1F3FB, 0x1F3FF};
constexpr Range kFlagLetters{0x1F1E6, 0x1F1FF};

bool within(Range range, char32_t code) {
    return code >= range.first && code <= range.last;
}

// Longer than a family of four joined emoji, with their skin tones.
constexpr qsizetype kLookBack = 32;

qsizetype unitsOf(char32_t code) {
    return QChar::requiresSurrogates(code) ? 2 : 1;
}

} // namespace

char32_t firstCodePoint(QStringView text) {
    // A surrogate without its partner is returned as it is and counts as one unit.
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

QStringView characterAt(QStringView text, qsizetype position) {
    text = text.sliced(position);
    char32_t last = firstCodePoint(text);
    qsizetype length = unitsOf(last);
    // A control character stands alone, so an accent after a line break does not attach to it.
    if (last < u' ')
        return text.first(length);
    // An emoji, a joiner and an emoji make 2 + 1 + 2 = 5 units. Flag letters join only while the
    // length is 2, that is after a single one, so four in a row give two flags.
    while (length < text.size()) {
        const char32_t next = firstCodePoint(text.sliced(length));
        // Variation selectors count as marks.
        const bool joins =
            (next >= kFirstMark && QChar::isMark(next)) || next == kJoiner ||
            within(kSkinTones, next) || (last == kJoiner && QChar::isSymbol(next)) ||
            (length == 2 && within(kFlagLetters, last) && within(kFlagLetters, next));
        if (!joins)
            break;
        length += unitsOf(next);
        last = next;
    }
    return text.first(length);
}

std::vector<QStringView> charactersOf(QStringView text) {
    std::vector<QStringView> characters;
    for (qsizetype at = 0; at < text.size(); at += characters.back().size())
        characters.push_back(characterAt(text, at));
    return characters;
}

qsizetype nextCharacterStart(QStringView text, qsizetype position) {
    // The start may fall inside a character; the walk then usually falls into step at the next
    // boundary. A position inside a character gives that character's end.
    qsizetype at = std::max<qsizetype>(0, position - kLookBack);
    while (at < position)
        at += characterAt(text, at).size();
    return at;
}

QStringView lastCharacterOf(QStringView text) {
    for (qsizetype at = std::max<qsizetype>(0, text.size() - kLookBack);;) {
        const QStringView character = characterAt(text, at);
        if ((at += character.size()) >= text.size())
            return character;
    }
}

} // namespace kv
