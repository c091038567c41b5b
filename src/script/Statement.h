#pragma once

#include "script/Expression.h"

#include <optional>

namespace kv {

// A token that begins with "&", parsed once: the assignment &name=expression=cast, or the display
// &expression&.
class Statement {
public:
    explicit Statement(QStringView token);

    // Gives the text to show, for a display.
    std::optional<QString> run(Variables& variables) const;

private:
    std::optional<Expression> expression_;
    bool isDisplay_;
    VariableName name_;
    std::optional<Expression> computedName_;
    QString cast_;
};

} // namespace kv
