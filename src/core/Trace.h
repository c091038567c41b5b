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

private:
    Sink sink_;
};

} // namespace kv
