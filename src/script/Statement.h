#pragma once

#include "script/Expression.h"

#include <optional>

namespace kv {

// A token that begins with "&", parsed once: the assignment &name=expression=cast, or the display
// &expression&.
class Statement {
public:
    explicit Statement(QStringView token);

    // Gives the text to show, for a display. A syntax fault is placed in the token.
    std::optional<QString> run(Variables& variables) const;

private:
    // An expression and where its text starts in the token.
    struct Part {
        Expression expression;
        qsizetype at;
        Value evaluate(const Variables& variables) const;
    };

    std::optional<Part> expression_;
    bool isDisplay_;
    VariableName name_;
    std::optional<Part> computedName_;
    QString cast_;
};

} // namespace kv
