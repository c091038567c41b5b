#pragma once

#include "script/AnalyzeTagArg.h"
#include "script/Expression.h"
#include "script/TagTable.h"

#include <optional>

namespace kv {

// A tag token's name and the text of its attributes; nothing when it is not a tag.
std::optional<std::pair<QStringView, QStringView>> splitTag(QStringView token);

// A tag token, parsed once: its handler is found, and its expressions are ready to evaluate.
class Tag {
public:
    // Fails for a malformed tag, an undefined name or bad attributes.
    Tag(QStringView token, const TagTable& hTag);

    const QString& name() const { return name_; }
    const AnalyzeTagArg& written() const { return written_; }

    // Tests `cond`, builds the attribute table and calls the handler. `frame` holds what "%" and
    // "*" refer to; it is null outside any call.
    bool dispatch(const Variables& variables, const Table* frame) const;

private:
    struct Attribute {
        QString name;
        std::optional<QString> macroArgument;
        // The value, or the default of a macro argument: nothing, a text or an expression.
        std::variant<std::monostate, Value, Expression> source;
    };

    void fill(Table& hArg, const Variables& variables, const Table* frame) const;

    QString name_;
    Value nameValue_;
    const TagHandler* handler_;
    AnalyzeTagArg written_;
    std::vector<Attribute> attributes_;
    std::optional<Expression> cond_;
    bool condHasAmpersand_ = false;
    // The attribute table of the last run, to be filled anew by the next; a tag in a loop thus
    // finds nearly all of it as it was. A run within a run of the same tag makes its own.
    mutable Table hArg_;
    mutable bool hArgInUse_ = false;
};

} // namespace kv
