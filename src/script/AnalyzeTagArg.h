#pragma once

#include "core/Text.h"

#include <optional>
#include <vector>

namespace kv {

// The attributes of one tag, as written.
struct AnalyzeTagArg {
    struct Attribute {
        QString name;
        QString val;
        std::optional<QString> def; // after "|"
    };

    // False when a bare word stands among the attributes; `literal` then holds it.
    bool go(QStringView args);
    const Attribute* find(QStringView name) const;

    std::vector<Attribute> hPrm;
    bool isKomeParam = false; // a bare "*": pass on every argument of the macro
    QString literal;

private:
    void keepLastOfEachName();
};

} // namespace kv
