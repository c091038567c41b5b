/*
 * Tells what a caught exception is by its dynamic type, so it must be passed by reference as
 * caught; a copy sliced to the base class would lose its kind and message.
 */
#include "core/Error.h"

namespace kv {

bool isRaised(const std::exception& failure) {
    return dynamic_cast<const Raised*>(&failure) != nullptr;
}

QString messageOf(const std::exception& failure) {
    const auto* ours = dynamic_cast<const Failure*>(&failure);
    return ours ? ours->message() : QString::fromUtf8(failure.what());
}

QString kindOf(const std::exception& failure) {
    const auto* error = dynamic_cast<const Error*>(&failure);
    // Anything but an Error, a Raised text or std::bad_alloc for instance, is named plain "Error".
    switch (error ? error->kind() : Error::Kind::General) {
    case Error::Kind::Argument:
        return u"ArgumentError"_s;
    case Error::Kind::Range:
        return u"RangeError"_s;
    case Error::Kind::Syntax:
        return u"SyntaxError"_s;
    case Error::Kind::Type:
        return u"TypeError"_s;
    case Error::Kind::Uri:
        return u"URIError"_s;
    case Error::Kind::Io:
        return u"IOError"_s;
    case Error::Kind::EndOfFile:
        return u"EOFError"_s;
    case Error::Kind::General:
        break;
    }
    return u"Error"_s;
}

QString describe(const std::exception& failure, const QString& prefix) {
    if (isRaised(failure))
        return messageOf(failure);
    // One arg() call fills all three places at once, so a "%1" inside a message stays as it is.
    return u"%1%2(%3)"_s.arg(prefix, messageOf(failure), kindOf(failure));
}

} // namespace kv
