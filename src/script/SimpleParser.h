#pragma once

#include "script/Expression.h"

#include <QHash>

#include <unordered_map>

namespace kv {

// Evaluates expressions that arrive as text at run time, as an attribute's value does. Each text is
// parsed once.
class SimpleParser {
public:
    explicit SimpleParser(const Variables& variables) : variables_(variables) {}

    Value parse(const QString& text) {
        // A script can compose texts without end.
        constexpr std::size_t kMostKept = 4096;
        if (parsed_.size() >= kMostKept)
            parsed_.clear();
        return parsed_.try_emplace(text, text).first->second.evaluate(variables_);
    }

private:
    const Variables& variables_;
    std::unordered_map<QString, Expression> parsed_;
};

} // namespace kv
