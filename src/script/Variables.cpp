/*
 * Reads and writes script variables in four scopes. A name is parsed into a VariableName, whose
 * fault is raised only by getVal() or store(). Writes from setVal(), let() and assign() all end in
 * store(), which guards constants and runs triggers after the value is in place. Reads call
 * getters and turn text into the value it spells, unless the name asks for text.
 */
#include "script/Variables.h"

#include "core/Error.h"
#include "script/Attributes.h"
#include "script/Blank.h"

#include <cmath>

namespace kv {

namespace {

// The order must match the Scope enum, because a position found here is cast to a Scope. The
// member list in table() relies on the same order.
constexpr QStringView kScopeNames[] = {u"sys", u"save", u"tmp", u"mp"};
constexpr QStringView kReading = u"[変数参照]";
constexpr QStringView kWriting = u"[変数に値セット]";

// a["b"]['c'] is a.b.c.
QString withoutBrackets(QString name) {
    for (;;) {
        qsizetype open = name.indexOf(u"[\"");
        if (open < 0)
            open = name.indexOf(u"['");
        if (open < 0)
            return name;
        // Looks for the same kind of quotation mark that opened the part. If it is missing, the
        // name is returned with that bracket left in.
        const qsizetype close = name.indexOf(name[open + 1] + u"]"_s, open + 2);
        if (close < 0)
            return name;
        // The closing pair is removed first, so that the position of the opening one still holds.
        name.remove(close, 2).replace(open, 2, u'.');
    }
}

[[noreturn]] void failName(const VariableName& name, QStringView doing) {
    if (name.fault == VariableName::Fault::Empty)
        throw Raised(u"%1 nameは必須です"_s.arg(doing));
    if (name.fault == VariableName::Fault::Malformed)
        throw Raised(u"%1 name(%2)が変数名として異常です"_s.arg(kReading, name.written));
    throw Raised(
        u"%1 scopeが異常【%2】です"_s.arg(doing, trimBlanks(name.written.section(u':', 0, 0))));
}

} // namespace

VariableName::VariableName(const QString& text) : written(text) {
    // The fault stays at its default, Empty.
    if (text.isEmpty())
        return;
    QStringView rest = trimBlanks(text);
    asText = rest.endsWith(u"@str");
    if (asText)
        rest.chop(4);
    QStringView scopeName = u"tmp";
    // "save:a.b@str" gives scope Save, name "a.b" and asText. A leading colon is not taken as an
    // empty scope: it stays in the rest and makes the name malformed.
    if (const qsizetype end = endOfRun(rest, 0, isWordCharacter);
        end > 0 && rest.sliced(end).startsWith(u':')) {
        scopeName = rest.first(end);
        rest = rest.sliced(end + 1);
    }
    const auto isForbidden = [](QChar c) { return isBlank(c) || c == u':' || c == u'@'; };
    const auto known = std::ranges::find(kScopeNames, scopeName);
    if (rest.isEmpty() || std::ranges::any_of(rest, isForbidden)) {
        fault = Fault::Malformed;
    } else if (known == std::end(kScopeNames)) {
        fault = Fault::UnknownScope;
    } else {
        fault = Fault::None;
        scope = Scope(known - std::begin(kScopeNames));
        name = withoutBrackets(rest.toString());
    }
}

void checkTextLength(qsizetype length) {
    constexpr qsizetype kLongestText = 1 << 24;
    if (length > kLongestText)
        throw Error(u"文字列が長すぎます"_s, Error::Kind::Range);
}

Value castAuto(Value value) {
    const QString* text = value.asText();
    if (!text)
        return value;
    if (*text == u"true" || *text == u"false")
        return *text == u"true";
    if (*text == u"null")
        return nullptr;
    // One minus sign is allowed in front. "-12.5" becomes a number, while "-" and "1e5" stay text.
    const QStringView digits = QStringView(*text).sliced(text->startsWith(u'-') ? 1 : 0);
    const auto isNumeral = [](QChar c) { return c == u'.' || (c >= u'0' && c <= u'9'); };
    if (!digits.isEmpty() && std::ranges::all_of(digits, isNumeral))
        return parseFloat(*text);
    return value;
}

Value castThroughText(const Value& value) {
    // These are written without an exponent, and so read back as themselves.
    if (value.isNumber() && std::abs(value.toNumber()) >= 1e-6 && std::abs(value.toNumber()) < 1e21)
        return value;
    // Also reached by 0, which lies below the lower bound. A number spelled with an exponent stays
    // text, as castAuto() accepts only digits and points.
    return castAuto(value.toString());
}

Value Variables::getVal(const VariableName& name) const {
    if (name.fault != VariableName::Fault::None)
        failName(name, kReading);
    const Value* stored = table(name.scope).find(name.name, name.slot);
    // Most reads need neither a call nor a cast, and are answered without the copy the rest make.
    if (stored && !name.asText && !stored->isText() && stored->type() != Value::Type::Function)
        return *stored;
    // The copy is taken before a getter runs, so nothing here reads the table after a call that
    // may have changed it.
    Value value = stored ? *stored : nullptr;
    if (value.type() == Value::Type::Function)
        value = (*value.asFunction())();
    // Comes before the automatic cast: a stored text "007" is returned unchanged for a name ending
    // in "@str", and as a number otherwise.
    if (name.asText)
        return value.toString();
    if (value.isText())
        return castAuto(std::move(value));
    return value;
}

void Variables::setVal(const VariableName& name, Value value, bool autoCast) {
    // An empty name is let through so that store() reports the missing name instead of the missing
    // text.
    if (value.isNullish() && name.fault != VariableName::Fault::Empty)
        throw Raised(u"%1 textは必須です（空文字はOK）"_s.arg(kWriting));
    store(name, autoCast ? castAuto(std::move(value)) : std::move(value));
}

void Variables::let(Table& hArg) {
    const QString cast = trimBlanks(hArg.text(u"cast")).toString();
    if (cast == u"num")
        argChk_Num(hArg, u"text", kRequired);
    else if (cast == u"int")
        hArg.set(u"text", toInt32(argChk_Num(hArg, u"text", kRequired)));
    else if (cast == u"uint")
        hArg.set(u"text", toUint32(argChk_Num(hArg, u"text", kRequired)));
    else if (cast == u"bool")
        argChk_Boolean(hArg, u"text", false);
    else if (cast == u"str" && !hArg.get(u"text").isNullish())
        hArg.set(u"text", hArg.get(u"text").toString());
    else if (cast != u"str" && !cast.isEmpty())
        throw Raised(u"[let] cast【%1】は未定義です"_s.arg(cast));
    // Only the cast "str" turns the automatic cast off; without that, "007" would be stored as a
    // number. An unknown cast has thrown by now, with nothing stored. A null text is left
    // unconverted above, so setVal() can refuse it.
    setVal(hArg.text(u"name"), hArg.get(u"text"), cast != u"str");
}

void Variables::assign(const VariableName& name, const Value& value, const QString& cast) {
    // Goes past setVal(), and so past its refusal of null: an expression may store null when no
    // cast is given.
    if (cast.isEmpty())
        return store(name, castThroughText(value));
    Table hArg{{u"name", name.written}, {u"text", value.toString()}, {u"cast", cast}};
    let(hArg);
}

void Variables::setTrigger(Scope scope, Key name, Trigger trigger) {
    hValTrg[int(scope)].emplace_back(name.toString(), std::move(trigger));
}

Table& Variables::table(Scope scope) const {
    constexpr Table Scopes::*tables[] = {&Scopes::sys, &Scopes::save, &Scopes::tmp, &Scopes::mp};
    return hScopeVal.*tables[int(scope)];
}

void Variables::store(const VariableName& name, Value value) {
    if (name.fault != VariableName::Fault::None)
        failName(name, kWriting);
    Table& scope = table(name.scope);
    // The first write to "const.max" passes because nothing is found, and later ones fail, even if
    // the stored value is null. front() is valid, since a name without a fault is not empty.
    if (name.name.front() == u'c' && name.name.startsWith(u"const.") &&
        scope.find(name.name, name.slot))
        throw Raised(u"%1 変数【%2】は書き換え不可です"_s.arg(kWriting, name.name));
    scope.set(name.name, std::move(value), name.slot);
    // Triggers run in the order they were added. One must not add another for the same scope, as a
    // growing vector would invalidate this loop.
    for (const auto& [triggered, trigger] : hValTrg[int(name.scope)])
        if (triggered == name.name)
            trigger(scope, name.name);
}

} // namespace kv
