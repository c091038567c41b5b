/*
 * Converts between doubles and text and narrows doubles to 32 bits. The double-conversion library
 * does the digits; the code around it trims script whitespace and decides how signs, hexadecimal
 * and trailing text are treated. The three text readers share read() and differ in its flags and
 * in what empty text yields.
 */
#include "core/Number.h"

#include <double-conversion/double-conversion.h>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

using Reader = double_conversion::StringToDoubleConverter;

double read(QStringView text, int flags, double whenEmpty) {
    // No whitespace flag is ever passed, so callers trim first; a leading space would make the
    // result NaN.
    const Reader reader(flags, whenEmpty, kNaN, "Infinity", nullptr);
    int used = 0;
    return reader.StringToDouble(reinterpret_cast<const std::uint16_t*>(text.utf16()),
                                 int(text.size()), &used);
}

QStringView trimmed(QStringView text) {
    while (!text.isEmpty() && isScriptSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isScriptSpace(text.back()))
        text.chop(1);
    return text;
}

bool startsHexadecimal(QStringView text) {
    return text.startsWith(u"0x", Qt::CaseInsensitive);
}

} // namespace

QString numberToText(double number) {
    char buffer[32];
    double_conversion::StringBuilder builder(buffer, sizeof buffer);
    double_conversion::DoubleToStringConverter::EcmaScriptConverter().ToShortest(number, &builder);
    // Taken before Finalize(), after which the builder no longer gives a position.
    const int length = builder.position();
    return QString::fromLatin1(builder.Finalize(), length);
}

double textToNumber(QStringView text) {
    text = trimmed(text);
    // A hexadecimal numeral takes no sign.
    return read(text, startsHexadecimal(text) ? Reader::ALLOW_HEX : Reader::NO_FLAGS, 0);
}

double parseFloat(QStringView text) {
    // Hexadecimal is not enabled, so "0x10" stops after its zero and gives 0.
    return read(trimmed(text), Reader::ALLOW_TRAILING_JUNK, kNaN);
}

double parseInt(QStringView text) {
    text = trimmed(text);
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    const bool hexadecimal = startsHexadecimal(text);
    const auto isDigit = [hexadecimal](QChar c) {
        const char16_t unit = c.unicode();
        // The range test comes first because the C functions are not defined for arbitrary 16-bit
        // units.
        return unit < 128 && (hexadecimal ? std::isxdigit(unit) : std::isdigit(unit));
    };
    // Cutting at the first non-digit makes "12.5e3" read as 12, not 12500. A bare "0x" has no
    // digits and gives NaN.
    const auto end = std::find_if_not(text.begin() + (hexadecimal ? 2 : 0), text.end(), isDigit);
    const double magnitude = read(QStringView(text.begin(), end), Reader::ALLOW_HEX, kNaN);
    return negative ? -magnitude : magnitude;
}

std::uint32_t toUint32(double number) {
    constexpr double kWrap = 4294967296.0;
    if (!std::isfinite(number))
        return 0;
    // A negative double has no defined direct conversion to an unsigned type, hence the signed
    // step: -1 gives 4294967295. Larger numbers are reduced first, so 4294967298 gives 2.
    return std::uint32_t(
        std::int64_t(std::abs(number) < kWrap ? number : std::fmod(number, kWrap)));
}

double roundHalfUp(double number) {
    const double below = std::floor(number);
    // Adding 0.5 before floor() would round 0.49999999999999994 up to 1, since the sum itself is
    // rounded.
    return number - below >= 0.5 ? below + 1 : below;
}

} // namespace kv
