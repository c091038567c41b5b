/*
 * Checks single attributes in a tag's table and converts them to a number, a truth value or the
 * name of a known font. Each argChk function stores its result under the same name, so a later
 * call finds it settled, while requiredText only reads. What cannot be used ends in a Raised; a
 * missing number or text that has no default gets there through failRequired.
 */
#include "script/Attributes.h"

#include "core/Error.h"

#include <QStringList>

#include <cmath>

namespace kv {

QString tagName(const Table& hArg) {
    return hArg.get(kTagName).toString();
}

double argChk_Num(Table& hArg, Key name, double def) {
    // A NaN already in the table is not accepted as a number and goes on to the text below.
    if (const Value& value = hArg.get(name); value.isNumber() && !std::isnan(value.toNumber()))
        return value.toNumber();

    const QString text = hArg.text(name);
    if (text.isEmpty()) {
        if (std::isnan(def))
            failRequired(tagName(hArg), name);
        hArg.set(name, def);
        return def;
    }
    const double number = text.startsWith(u"0x") ? parseInt(text) : parseFloat(text);
    if (std::isnan(number))
        throw Raised(u"属性 %1【%2】が数値ではありません"_s.arg(name.view(), text));
    hArg.set(name, number);
    return number;
}

bool argChk_Boolean(Table& hArg, Key name, bool def) {
    // `value` is the entry itself, so assigning to it writes to the table. The text "0" counts as
    // true, a null as false.
    const auto [value, added] = hArg.emplace(name);
    if (added) {
        value = def;
        return def;
    }
    // Read as text: all but nothing, an empty text and "false" is true.
    const auto readsTrue = [](const QString& text) { return !text.isEmpty() && text != u"false"; };
    bool result;
    if (value.isBoolean())
        result = value.toBoolean();
    else if (const QString* text = value.asText())
        result = readsTrue(*text);
    else
        result = !value.isNullish() && readsTrue(value.toString());
    value = result;
    return result;
}

QString argChk_font(Table& hArg, Key name, const QString& def, const QString& knownFonts) {
    const QString wanted = hArg.text(name, def);
    if (wanted.isEmpty())
        throw Raised(u"属性 フォント名を指定して下さい"_s);
    // With "A,B" wanted and only B known, the entry becomes "B".
    for (const QString& font : wanted.split(u',')) {
        if (knownFonts.contains(font)) {
            hArg.set(name, font);
            return font;
        }
    }
    throw Raised(
        u"属性%1が不正です。フォント【%2】がロードされていません"_s.arg(name.view(), wanted));
}

QString requiredText(const Table& hArg, Key tag, Key name) {
    QString text = hArg.text(name);
    if (text.isEmpty())
        failRequired(tag, name);
    return text;
}

void failRequired(Key tag, Key name) {
    throw Raised(u"[%1] %2は必須です"_s.arg(tag.view(), name.view()));
}

} // namespace kv
