/*
 * Turns one bracketed token into a tag that can be run many times without being parsed again.
 * Construction splits the token, looks up its handler and sorts each attribute into a text, an
 * expression or a macro argument. dispatch() tests the condition first, has fill() build the
 * attribute table, and then passes that table to the handler.
 */
#include "script/Tag.h"

#include "core/Error.h"
#include "script/Attributes.h"
#include "script/Blank.h"

#include <QScopeGuard>

namespace kv {

std::optional<std::pair<QStringView, QStringView>> splitTag(QStringView token) {
    if (!token.startsWith(u'[') || !token.endsWith(u']'))
        return std::nullopt;
    // The two brackets are different characters, so a token that passed the test has at least two,
    // and this length is never negative. "[]" gives an empty name.
    const QStringView inside = token.sliced(1, token.size() - 2);
    const qsizetype nameEnd = endOfRun(inside, 0, std::not_fn(isBlank));
    return std::pair(inside.first(nameEnd), inside.sliced(nameEnd));
}

Tag::Tag(QStringView token, const TagTable& hTag) {
    const auto parts = splitTag(token);
    if (!parts)
        throw Raised(u"タグ記述[%1]異常です"_s.arg(token));
    name_ = parts->first.toString();
    nameValue_ = name_;
    handler_ = &hTag.handler(name_);
    if (!written_.go(parts->second))
        throw Raised(u"属性「%1」は異常です"_s.arg(written_.literal));

    if (const auto* cond = written_.find(u"cond")) {
        cond_.emplace(cond->val);
        condHasAmpersand_ = cond->val.startsWith(u'&');
    }
    for (const auto& [name, val, def] : written_.hPrm) {
        Attribute& attribute = attributes_.emplace_back(Attribute{name});
        // With val "%w" and def "&a", macroArgument becomes "w" and source the expression "a".
        // Without a default, or with "null", source keeps its std::monostate, and fill() then has
        // nothing to fall back on.
        if (val.startsWith(u'%')) {
            attribute.macroArgument = val.sliced(1);
            if (!def || *def == u"null")
                continue;
        }
        const QString& text = attribute.macroArgument ? *def : val;
        if (text.startsWith(u'&'))
            attribute.source.emplace<Expression>(QStringView(text).sliced(1));
        else
            attribute.source.emplace<Value>(text);
    }
}

bool Tag::dispatch(const Variables& variables, const Table* frame) const {
    if (condHasAmpersand_)
        throw Raised(u"属性condは「&」が不要です"_s);
    if (cond_ && !cond_->evaluate(variables).toBoolean())
        return false;

    if (hArgInUse_) {
        Table hArg;
        fill(hArg, variables, frame);
        return (*handler_)(hArg);
    }
    hArgInUse_ = true;
    // The flag is cleared even when fill() or the handler throws; otherwise later runs would go on
    // building tables of their own.
    const auto release = qScopeGuard([this] { hArgInUse_ = false; });
    fill(hArg_, variables, frame);
    return (*handler_)(hArg_);
}

void Tag::fill(Table& hArg, const Variables& variables, const Table* frame) const {
    // Room for the defaults that most handlers write back.
    constexpr std::size_t kSpareEntries = 4;

    hArg.reserve(attributes_.size() + kSpareEntries);
    Table::Refill refill(hArg);
    refill.set(kTagName, nameValue_);
    // The frame is merged before the loop below, so the attributes written in the tag itself are
    // set last.
    if (written_.isKomeParam) {
        if (!frame)
            throw Raised(u"属性「*」はマクロのみ有効です"_s);
        refill.merge(*frame);
    }
    for (const auto& [name, macroArgument, source] : attributes_) {
        // This has to come before the lookup, which dereferences frame for a macro argument.
        if (macroArgument && !frame)
            throw Raised(u"属性「%」はマクロのみ有効です"_s);
        // An argument that is absent, or whose toBoolean() is false, gives way to the default. If
        // there is no default either, the attribute is not set here.
        if (const Value* argument = macroArgument ? frame->find(*macroArgument) : nullptr;
            argument && argument->toBoolean())
            refill.set(name, *argument);
        else if (const auto* text = std::get_if<Value>(&source))
            refill.set(name, *text);
        else if (const auto* expression = std::get_if<Expression>(&source))
            refill.set(name, expression->evaluate(variables));
    }
}

} // namespace kv
