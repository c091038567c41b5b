#pragma once

#include "core/Text.h"

#include <functional>

namespace kv {

enum class TraceLevel : char {
    Plain = 0,
    Debug = 'D',
    Info = 'I',
    Warning = 'W',
    Error = 'E',
    Fatal = 'F',
};

// Begins each line after the first of a text from outside the game, so that none of it can pass
// for a line of the engine's own.
inline constexpr QStringView kContinuation = u"{+} ";

// Text that comes from outside the game, such as a page's error, as the trace lines that carry it:
// control characters, and those that turn the direction of text, are written as escapes (\x1B,
// \u202E), and every line after the first begins with kContinuation.
QStringList outsiderLines(QStringView text);
// The same escapes for a text that must stay on one line, such as a name from outside: its line
// breaks are escaped too.
QString outsiderLine(QStringView text);

// The way to the engine's trace output, as components and modules are handed it.
class Trace {
public:
    using Sink = std::function<void(const QString& mes, TraceLevel level, bool withPos)>;

    Trace() = default;
    explicit Trace(Sink sink) : sink_(std::move(sink)) {}

    void operator()(const QString& mes, TraceLevel level = TraceLevel::Error,
                    bool withPos = false) const {
        if (sink_)
            sink_(mes, level, withPos);
    }
    explicit operator bool() const { return bool(sink_); }

    // `lead` and the first line of `text` at `level`, and the rest of `text` as lines of its own.
    void quoting(const QString& lead, QStringView text, TraceLevel level = TraceLevel::Error) const;

private:
    Sink sink_;
};

} // namespace kv
