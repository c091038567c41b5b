/*
 * Parses a token that begins with "&" in the constructor, so that running it only evaluates what
 * was parsed and then gives a text or assigns a variable. Each expression is kept with its offset
 * in the token, which is added to the position of a fault raised during evaluation.
 */
#include "script/Statement.h"

#include "core/Error.h"
#include "script/Blank.h"

namespace kv {

namespace {

// At every "=" that is not part of "==" or "!=".
std::vector<QStringView> splitAmpersand(QStringView text) {
    std::vector<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Stepping over the second character keeps a comparison whole: "a=b==1=int" gives "a",
        // "b==1" and "int".
        if (text.sliced(i).startsWith(u"==") || text.sliced(i).startsWith(u"!=")) {
            ++i;
        } else if (text[i] == u'=') {
            parts.push_back(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.sliced(start));
    if (parts.size() < 2 || parts.size() > 3)
        throw Raised(u"「&計算」書式では「=」指定が一つか二つ必要です"_s);
    if (parts[1].startsWith(u'&'))
        throw Raised(u"「&計算」書式では「&」指定が不要です"_s);
    return parts;
}

} // namespace

Statement::Statement(QStringView token) : isDisplay_(token.endsWith(u'&')) {
    const QStringView body = token.sliced(1);
    if (isDisplay_) {
        if (body.startsWith(u'&'))
            throw Raised(u"「&表示&」書式では「&」指定が不要です"_s);
        // A lone "&" has an empty body, from which nothing can be chopped.
        expression_.emplace(Expression(body.isEmpty() ? body : body.chopped(1)), 1);
        return;
    }
    const auto parts = splitAmpersand(body);
    // The parts are views into the token, so the distance between pointers is their offset. In
    // "&&n=1" the name's expression starts at 2 and the value at 4.
    const auto at = [&](QStringView part) { return part.data() - token.data(); };
    if (parts[0].startsWith(u'&'))
        computedName_.emplace(Expression(parts[0].sliced(1)), at(parts[0]) + 1);
    else
        name_ = VariableName(parts[0].toString());
    expression_.emplace(Expression(parts[1]), at(parts[1]));
    if (parts.size() == 3)
        cast_ = trimBlanks(parts[2]).toString();
}

Value Statement::Part::evaluate(const Variables& variables) const {
    try {
        return expression.evaluate(variables);
    } catch (const SyntaxFault& fault) {
        throw SyntaxFault(fault.message(), at + fault.at());
    }
}

std::optional<QString> Statement::run(Variables& variables) const {
    if (isDisplay_)
        return expression_->evaluate(variables).toString();
    if (computedName_) {
        // The name is evaluated before the value, and a fault in either is thrown before anything
        // is assigned.
        const Value name = computedName_->evaluate(variables);
        variables.assign(VariableName(name.isNullish() ? QString() : name.toString()),
                         expression_->evaluate(variables), cast_);
    } else {
        variables.assign(name_, expression_->evaluate(variables), cast_);
    }
    return std::nullopt;
}

} // namespace kv
