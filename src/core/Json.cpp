/*
 * Converts between script values and JSON text. Writing walks the value recursively and builds the
 * text itself, using Qt only to escape strings. Reading leaves the parsing to Qt and then copies
 * its tree into tables and lists.
 */
#include "core/Json.h"

#include "core/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace kv {

namespace {

// The top value has depth 0, so depth 200 is still written and 201 fails. This also ends the
// recursion for a table that contains itself.
constexpr int kDeepest = 200;

QString quoted(const QString& text) {
    // Qt writes only whole documents, so the string goes into a list and the brackets are cut off
    // again.
    const QByteArray list = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(list.sliced(1, list.size() - 2));
}

// Qt's writer would sort the members and spell numbers its own way.
QString stringify(const Value& value, int depth) {
    if (depth > kDeepest)
        throw Error(u"入れ子が深すぎてJSONにできません"_s, Error::Kind::Type);
    QStringList parts;
    if (const TablePtr table = value.asTable()) {
        for (const auto& [key, member] : *table)
            if (!member.isUndefined() && !member.asFunction())
                parts += quoted(key) + u':' + stringify(member, depth + 1);
        return u'{' + parts.join(u',') + u'}';
    }
    if (const ListPtr list = value.asList()) {
        // Unlike a table's members, a function in a list is not left out but written as null, so
        // later items keep their index.
        for (const Value& item : list->items)
            parts += stringify(item, depth + 1);
        return u'[' + parts.join(u',') + u']';
    }
    // JSON has no NaN or infinity; this must come before the line below, which writes numbers
    // bare.
    if (value.isNullish() || value.asFunction() ||
        (value.isNumber() && !std::isfinite(value.toNumber())))
        return u"null"_s;
    return value.isNumber() || value.isBoolean() ? value.toString() : quoted(value.toString());
}

Value valueOf(const QJsonValue& json) {
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double:
        return json.toDouble();
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Array: {
        List list;
        for (const QJsonValue item : json.toArray())
            list.items.push_back(valueOf(item));
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        Table table;
        for (auto member = object.begin(); member != object.end(); ++member)
            table.set(member.key(), valueOf(member.value()));
        return table;
    }
    default:
        return nullptr;
    }
}

} // namespace

QString stringifyJson(const Value& value) {
    return stringify(value, 0);
}

Value parseJson(QStringView text) {
    // Qt reads only arrays and objects at the top.
    QJsonParseError error;
    // The brackets turn a bare 42 into [42]. The error offset counts UTF-8 bytes including the
    // added bracket, so index 3 of the text is reported as 4.
    const QJsonArray list = QJsonDocument::fromJson('[' + text.toUtf8() + ']', &error).array();
    if (error.error != QJsonParseError::NoError)
        throw Error(
            u"JSONの書式が不正です（%1バイト目: %2）"_s.arg(error.offset).arg(error.errorString()),
            Error::Kind::Syntax);
    // Blank text gives an empty list and "1,2" a list of two: both parse, yet neither is one
    // value.
    if (list.size() != 1)
        throw Error(u"JSONの書式が不正です"_s, Error::Kind::Syntax);
    return valueOf(list.first());
}

} // namespace kv
