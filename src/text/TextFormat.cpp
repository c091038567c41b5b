/*
 * Reads markup attributes into numbers, flags and colours, and writes colours and scaled sizes
 * back as text. The small readers at the top decide what counts as unreadable, and apply uses them
 * to lay a table over the values already held. A FlowFormat applies the root's table to its own
 * text format, then reads what belongs to the whole page.
 */
#include "text/TextFormat.h"

#include <algorithm>

namespace kv {
namespace {

constexpr double kLongestLength = 1e5;
constexpr double kScriptShift = 35; // per cent, of superscripts and subscripts

// Zero is a value like any other, so a number that is blank or unreadable is none.
std::optional<double> readNumber(QStringView text) {
    // The blank test comes first, so that blank text is not left to the conversion, where it could
    // pass for zero.
    const double number = text.trimmed().isEmpty() ? kNaN : textToNumber(text);
    if (std::isnan(number))
        return {};
    return std::clamp(number, -kLongestLength, kLongestLength);
}

std::optional<QRgb> readColor(const QString& text) {
    // A leading # becomes 0x, so #FF8000 and 0xFF8000 read as the same colour.
    const double number = parseInt(text.startsWith(u'#') ? u"0x"_s + text.mid(1) : text);
    if (std::isnan(number))
        return {};
    // The mask drops whatever lies above the 24 colour bits, so alpha has to come from its own
    // attribute.
    return toUint32(number) & RGB_MASK;
}

// "150%" becomes 150 with isPercent set and "18" becomes 18 pixels; unreadable text leaves both
// value and unit as they were.
void readLength(const QString& text, TextLength& length) {
    const bool isPercent = text.endsWith(u'%');
    if (const auto number = readNumber(QStringView(text).chopped(isPercent ? 1 : 0)))
        length = {*number, isPercent};
}

void readAlpha(const QString& text, double& alpha) {
    alpha = std::clamp(readNumber(text).value_or(alpha), 0.0, 1.0);
}

} // namespace

void TextFormat::apply(const Table& attributes) {
    for (const auto& [name, value] : attributes) {
        const QString text = value.toString();
        // Skipping these keeps the value from an earlier apply, which is how a span inherits.
        if (text.isEmpty() || text == u"inherit")
            continue;
        // Unreadable numbers and colours keep the old value, except that backgroundColor falls
        // back to none. The flags compare with a single word, so other text switches them off: a
        // fontWeight of "normal" clears bold.
        if (name == u"fontFamily")
            font.families = text;
        else if (name == u"fontSize")
            font.size = readNumber(text).value_or(font.size);
        else if (name == u"fontWeight")
            font.bold = text == u"bold";
        else if (name == u"fontStyle")
            font.italic = text == u"italic";
        else if (name == u"fontLookup")
            font.embedded = text == u"embeddedCFF";
        else if (name == u"color")
            color = readColor(text).value_or(color);
        else if (name == u"textAlpha")
            readAlpha(text, textAlpha);
        else if (name == u"backgroundColor")
            backgroundColor = readColor(text);
        else if (name == u"backgroundAlpha")
            readAlpha(text, backgroundAlpha);
        else if (name == u"textDecoration")
            underline = text == u"underline";
        else if (name == u"lineThrough")
            lineThrough = text == u"true";
        else if (name == u"lineHeight")
            readLength(text, lineHeight);
        else if (name == u"trackingLeft")
            readLength(text, trackingLeft);
        else if (name == u"trackingRight")
            readLength(text, trackingRight);
        else if (name == u"baselineShift" && (text == u"superscript" || text == u"subscript"))
            baselineShift = {text == u"superscript" ? kScriptShift : -kScriptShift, true};
        else if (name == u"baselineShift")
            readLength(text, baselineShift);
    }
}

FlowFormat::FlowFormat(const Table& root) : vertical(root.text(u"blockProgression") == u"rl") {
    text.apply(root);
    const QString textAlign = root.text(u"textAlign");
    // Left, start and unknown words keep the 0 of the declaration, which puts no spare room before
    // the line.
    if (textAlign == u"center")
        alignment = 0.5;
    else if (textAlign == u"right" || textAlign == u"end")
        alignment = 1;
    // A side that is missing or unreadable counts as no padding.
    const auto side = [&](Key name) { return readNumber(root.text(name)).value_or(0); };
    padding = {side(u"paddingLeft"), side(u"paddingTop"), side(u"paddingRight"),
               side(u"paddingBottom")};
}

// Blue, 0x0000FF, is FF in base 16; the zeros in front bring it to six digits.
QString colorText(QRgb color) {
    return u"0x"_s + QString::number(color & RGB_MASK, 16).toUpper().rightJustified(6, u'0');
}

// At a rate of 1.5 a fontSize of 24 becomes 36. Attributes that are absent or unreadable are not
// written, so none are added to the table.
void procTLFXML(Table& attributes, double rate) {
    for (const Key name :
         std::initializer_list<Key>{u"lineHeight", u"paddingLeft", u"paddingTop", u"paddingRight",
                                    u"paddingBottom", u"fontSize"})
        // A line height in per cent follows the font size by itself.
        if (const auto pixels = readNumber(attributes.text(name)))
            attributes.set(name, numberToText(*pixels * rate));
}

} // namespace kv
