#pragma once

// The two kinds of failure. A Raised text is a finished message for the game's author and is shown
// as it stands. An Error comes from further down (a decoder, the evaluator, the disk) and has a
// kind; whoever reports it adds what the engine was doing at the time.

#include "core/Text.h"

#include <exception>

namespace kv {

class Failure : public std::exception {
public:
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

protected:
    explicit Failure(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

private:
    QString message_;
    QByteArray utf8_;
};

class Raised : public Failure {
public:
    explicit Raised(QString text) : Failure(std::move(text)) {}
};

class Error : public Failure {
public:
    enum class Kind { General, Argument, Range, Syntax, Type, Uri, Io, EndOfFile };

    explicit Error(QString message, Kind kind = Kind::General)
        : Failure(std::move(message)), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// These take any exception: one that is not ours counts as an Error of the general kind.
bool isRaised(const std::exception& failure);
QString messageOf(const std::exception& failure);
QString kindOf(const std::exception& failure);

// A raised text as it is; anything else as `prefix`, its message and its kind in parentheses.
QString describe(const std::exception& failure, const QString& prefix);

} // namespace kv
