#pragma once

// Variables as scripts and modules see them: by scoped name, typed automatically, with write-once
// constants, getters and write triggers.

#include "script/Scopes.h"

#include <array>

namespace kv {

enum class Scope { Sys, Save, Tmp, Mp };

// "scope:name@str", taken apart once. A malformed name fails only when it is used.
struct VariableName {
    enum class Fault { None, Empty, Malformed, UnknownScope };

    VariableName() = default;
    explicit VariableName(const QString& text);

    QString written;
    QString name;
    Scope scope = Scope::Tmp;
    bool asText = false;
    Fault fault = Fault::Empty;
    // Where the variable stood in its scope when last used; only ever a guess.
    mutable int slot = -1;
};

// Fails for a text beyond any use, which a script that doubles one in a loop soon has.
void checkTextLength(qsizetype length);

// "true", "false", "null" and numerals become what they spell; anything else stays as it is.
Value castAuto(Value value);
// castAuto of the value's text.
Value castThroughText(const Value& value);

class Variables {
public:
    using Trigger = std::function<void(Table& scope, const QString& name)>;

    explicit Variables(Scopes& scopes) : hScopeVal(scopes) {}

    Value getVal(const VariableName& name) const;
    Value getVal(const QString& name) const { return getVal(VariableName(name)); }
    void setVal(const VariableName& name, Value value, bool autoCast = true);
    void setVal(const QString& name, Value value, bool autoCast = true) {
        setVal(VariableName(name), std::move(value), autoCast);
    }
    // What [let] does: stores `text` under `name`, converted as `cast` says.
    void let(Table& hArg);
    // The same for the result of an expression, which is stored by way of its text.
    void assign(const VariableName& name, const Value& value, const QString& cast);

    // Runs after each write through setVal, with the value already stored.
    void setTrigger(Scope scope, Key name, Trigger trigger);

private:
    Table& table(Scope scope) const;
    void store(const VariableName& name, Value value);

    Scopes& hScopeVal;
    std::array<std::vector<std::pair<QString, Trigger>>, 4> hValTrg;
};

} // namespace kv
