#pragma once

// Lets GoogleTest show our values when an expectation fails, and check what is thrown.

#include "core/Error.h"
#include "core/Value.h"

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << bytes.left(64).toHex(' ').toStdString() << " (" << bytes.size() << " bytes)";
}

namespace kv {

inline void PrintTo(const Value& value, std::ostream* out) {
    *out << value.typeOf().toStdString() << ' ' << value.toString().toStdString();
}

// The message of whatever `action` throws; a null text when it throws nothing.
template <typename Action>
QString failureOf(Action&& action) {
    try {
        action();
    } catch (const std::exception& failure) {
        return messageOf(failure);
    }
    return {};
}

} // namespace kv
