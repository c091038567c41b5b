/*
 * Carries out the conversions of Value by switching on its type, and builds loose equality,
 * ordering and addition on toString() and toNumber(). The order of Type matters twice: it must
 * match the alternatives of the variant, and tests such as "up to Text" rely on it to tell
 * primitives from the rest. The copying, moving and releasing here serve the alternatives that own
 * something; the header deals with the first four itself.
 */
#include "core/Value.h"

#include "core/Table.h"

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <cmath>

namespace kv {

namespace {

// `open` holds the lists being written, so that one that contains itself comes out finite.
QString join(const List& list, std::vector<const List*>& open) {
    // A list met again inside itself is written as nothing: 1, itself, 2 gives "1,,2". Since a
    // list leaves `open` when done, one that merely occurs twice side by side is written both
    // times.
    if (std::ranges::count(open, &list) > 0)
        return {};
    open.push_back(&list);
    QStringList parts;
    for (const Value& item : list.items) {
        const ListPtr inner = item.asList();
        parts += inner ? join(*inner, open) : item.isNullish() ? QString() : item.toString();
    }
    open.pop_back();
    return parts.join(u',');
}

} // namespace

QString Object::toString() const {
    return u"[object Object]"_s;
}

double Object::toNumber() const {
    return textToNumber(toString());
}

QString Date::toString() const {
    constexpr double kLatest = 8.64e15;
    // Negated so that NaN, which fails every comparison, is caught as well before the cast to an
    // integer, which has no defined result for it.
    if (!(std::abs(msecs) <= kLatest))
        return u"Invalid Date"_s;
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC).toString(Qt::ISODateWithMs);
}

// Builds over storage that holds no live value: the caller is a constructor or has just run
// destroy().
void Value::copyShared(const Value& other) noexcept {
    if (const QString* text = std::get_if<QString>(&other.data_))
        std::construct_at(&data_, std::in_place_type<QString>, *text);
    else
        std::construct_at(&data_, other.data_);
}

// The source keeps its type, with its contents moved out, and still runs its own destructor.
void Value::moveShared(Value&& other) noexcept {
    if (QString* text = std::get_if<QString>(&other.data_))
        std::construct_at(&data_, std::in_place_type<QString>, std::move(*text));
    else
        std::construct_at(&data_, std::move(other.data_));
}

void Value::release() noexcept {
    if (QString* text = std::get_if<QString>(&data_))
        std::destroy_at(text);
    else
        std::destroy_at(&data_);
}

Value::Value(List list) : data_(std::make_shared<List>(std::move(list))) {}

Value::Value(Table table) : data_(std::make_shared<Table>(std::move(table))) {}

Value Value::function(Function function) {
    Value value;
    value.data_ = std::make_shared<const Function>(std::move(function));
    return value;
}

bool Value::toBoolean() const {
    switch (type()) {
    case Type::Undefined:
    case Type::Null:
        return false;
    case Type::Boolean:
        return std::get<bool>(data_);
    case Type::Number:
        return toNumber() != 0 && !std::isnan(toNumber());
    case Type::Text:
        return !asText()->isEmpty();
    default:
        // Bytes, lists and tables count as true even when empty.
        return true;
    }
}

// Of two values of the same type that is not text.
bool Value::isIdenticalScalar(const Value& other) const {
    switch (type()) {
    case Type::Undefined:
    case Type::Null:
        return true;
    case Type::Boolean:
        return std::get<bool>(data_) == std::get<bool>(other.data_);
    case Type::Number:
        // Comparing bits makes a NaN identical to itself and tells 0 from -0, the reverse of == on
        // both counts.
        return std::bit_cast<std::uint64_t>(std::get<double>(data_)) ==
               std::bit_cast<std::uint64_t>(std::get<double>(other.data_));
    default:
        // Bytes and shared references are reported as different even when they are the same; for
        // Table::Refill that means just one more assignment.
        return false;
    }
}

double Value::convertToNumber() const {
    switch (type()) {
    case Type::Undefined:
        return kNaN;
    case Type::Null:
        return 0;
    case Type::Boolean:
        return toBoolean() ? 1 : 0;
    case Type::Object:
        return asObject()->toNumber();
    default:
        return textToNumber(toString());
    }
}

QString Value::toString() const {
    switch (type()) {
    case Type::Undefined:
        return u"undefined"_s;
    case Type::Null:
        return u"null"_s;
    case Type::Boolean:
        return toBoolean() ? u"true"_s : u"false"_s;
    case Type::Number:
        return numberToText(toNumber());
    case Type::Text:
        return *asText();
    case Type::Bytes:
        return QString::fromUtf8(*asBytes());
    case Type::List: {
        std::vector<const List*> open;
        return join(*asList(), open);
    }
    case Type::Function:
        return u"function Function() {}"_s;
    case Type::Object:
        return asObject()->toString();
    case Type::Table:
        break;
    }
    return Object().toString();
}

Value Value::toPrimitive() const {
    return type() <= Type::Text ? *this : Value(toString());
}

QString Value::typeOf() const {
    switch (type()) {
    case Type::Undefined:
        return u"undefined"_s;
    case Type::Boolean:
        return u"boolean"_s;
    case Type::Number:
        return u"number"_s;
    case Type::Text:
        return u"string"_s;
    case Type::Function:
        return u"function"_s;
    // Null lands here too, as in ECMAScript.
    default:
        return u"object"_s;
    }
}

bool looselyEquals(const Value& a, const Value& b) {
    if (a.isNullish() || b.isNullish())
        return a.isNullish() && b.isNullish();
    const auto isReference = [](const Value& v) { return v.type() > Value::Type::Text; };
    // Two references are equal when they point to the same thing, not when their contents match;
    // bytes are the exception.
    if (a.type() == b.type() || (isReference(a) && isReference(b)))
        return a == b;
    // Exactly one side is a reference here. Once it is text, the second call cannot come back to
    // this line. A list of 1 and 2 thus equals the text "1,2".
    if (isReference(a) || isReference(b))
        return looselyEquals(a.toPrimitive(), b.toPrimitive());
    // What remains is a mix of boolean, number and text, so true equals "1".
    return a.toNumber() == b.toNumber();
}

std::partial_ordering compare(const Value& a, const Value& b) {
    const auto readsAsText = [](const Value& v) {
        // Dates are left out so that they compare by their time, even against text.
        return v.type() >= Value::Type::Text && !v.asObject<Date>();
    };
    // Both sides must read as text for this: "10" comes before "9", but the number 10 comes after
    // "9".
    if (readsAsText(a) && readsAsText(b))
        return a.toString().compare(b.toString()) <=> 0;
    return a.toNumber() <=> b.toNumber();
}

Value add(const Value& a, const Value& b) {
    // Lists, tables and objects, dates included, rank above Text and so join as well: 1 plus a
    // list of 2 and 3 gives "12,3". Below Text the sum is numeric, and null counts as 0 while
    // undefined makes it NaN.
    if (a.type() >= Value::Type::Text || b.type() >= Value::Type::Text)
        return a.toString() + b.toString();
    return a.toNumber() + b.toNumber();
}

} // namespace kv
