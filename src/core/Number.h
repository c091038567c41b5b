#pragma once

// Numbers as ECMAScript reads, writes and narrows them. Scripts and stored files depend on the
// exact results, so none of these may be swapped for its near relative in C++ or Qt.

#include "core/Text.h"

#include <cstdint>
#include <limits>

namespace kv {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

QString numberToText(double number);

// The whole text as a number: blank is 0, and trailing text makes it NaN.
double textToNumber(QStringView text);
// The longest decimal prefix.
double parseFloat(QStringView text);
// The longest integer prefix, hexadecimal after "0x".
double parseInt(QStringView text);

// These wrap at 32 bits and take NaN and the infinities to 0, so any number is safe with them.
std::uint32_t toUint32(double number);
inline std::int32_t toInt32(double number) {
    return std::int32_t(toUint32(number));
}

// Halves round upwards: -2.5 gives -2.
double roundHalfUp(double number);

} // namespace kv
