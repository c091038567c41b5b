/*
 * Cuts UTF-16 text into what a reader takes for single characters, and decides which code points
 * stand upright in vertical writing. charactersOf steps through the text with characterAt, which
 * starts from one code point and takes in those that join it. The results are views into the
 * caller's text, which must outlive them.
 */
#include "runtime/display/Characters.h"

#include <algorithm>
#include <span>

namespace kv {
namespace {

constexpr char32_t kJoiner = 0x200D;
constexpr char32_t kFirstMark = 0x300;

struct Range {
    char32_t first, last;
};

constexpr Range kSkinTones{0x1F3FB, 0x1F3FF};
constexpr Range kFlagLetters{0x1F1E6, 0x1F1FF};

// East Asian scripts, their full-width forms, and the symbols that are set like them.
constexpr Range kUpright[] = {
    {0xA7, 0xA7},     {0xA9, 0xA9},     {0xAE, 0xAE},       {0xB1, 0xB1},       {0xBC, 0xBE},
    {0xD7, 0xD7},     {0xF7, 0xF7},     {0x1100, 0x11FF},   {0x2016, 0x2016},   {0x2020, 0x2021},
    {0x2030, 0x2031}, {0x203B, 0x203C}, {0x2042, 0x2042},   {0x2047, 0x2049},   {0x2051, 0x2051},
    {0x2100, 0x218F}, {0x221E, 0x221E}, {0x2234, 0x2235},   {0x2300, 0x2307},   {0x230C, 0x231F},
    {0x23BE, 0x24FF}, {0x25A0, 0x2767}, {0x2776, 0x2793},   {0x2B12, 0x2B2F},   {0x2B50, 0x2B59},
    {0x2E80, 0xA4CF}, {0xAC00, 0xFAFF}, {0xFE10, 0xFE1F},   {0xFE30, 0xFE6F},   {0xFF01, 0xFF60},
    {0xFFE0, 0xFFE7}, {0xFFFC, 0xFFFD}, {0x1B000, 0x1B2FF}, {0x1F000, 0x10FFFF}};

// Among those, the brackets, dashes and long vowels, which follow the line.
constexpr Range kAlongTheLine[] = {
    {0x3008, 0x3011}, {0x3014, 0x301F}, {0x3030, 0x3030}, {0x30A0, 0x30A0}, {0x30FC, 0x30FC},
    {0xFF08, 0xFF09}, {0xFF0D, 0xFF0D}, {0xFF1A, 0xFF1E}, {0xFF3B, 0xFF3B}, {0xFF3D, 0xFF3D},
    {0xFF3F, 0xFF3F}, {0xFF5B, 0xFF60}, {0xFFE3, 0xFFE3}};

bool within(Range range, char32_t code) {
    return code >= range.first && code <= range.last;
}

bool withinAny(std::span<const Range> ranges, char32_t code) {
    return std::ranges::any_of(ranges, [code](Range range) { return within(range, code); });
}

qsizetype unitsOf(char32_t code) {
    return QChar::requiresSurrogates(code) ? 2 : 1;
}

} // namespace

// Needs at least one unit of text. A surrogate without its partner is returned as it is and counts
// as one unit, so broken text still gets read to its end.
char32_t firstCodePoint(QStringView text) {
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

QStringView characterAt(QStringView text, qsizetype position) {
    text = text.sliced(position);
    char32_t last = firstCodePoint(text);
    qsizetype length = unitsOf(last);
    // A control character stands alone, so a carriage return and a line feed count as two.
    if (last < u' ')
        return text.first(length);
    // Flag letters pair up only while length is 2, so four in a row make two characters of 4 units
    // each. A symbol is let in by a joiner directly before it, which is why last follows along.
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
    // characterAt returns at least one unit, so the loop moves on; empty text gives an empty list.
    for (qsizetype at = 0; at < text.size(); at += characters.back().size())
        characters.push_back(characterAt(text, at));
    return characters;
}

// U+30FC lies in the wide range from 0x2E80, but the second table takes it out again.
bool standsUpright(char32_t code) {
    return withinAny(kUpright, code) && !withinAny(kAlongTheLine, code);
}

} // namespace kv
