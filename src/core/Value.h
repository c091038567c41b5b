#pragma once

// The dynamic value of variables, attributes and records, with ECMAScript's conversions and
// comparisons. Text and bytes behave as values and are cheap to copy; lists, tables, functions and
// objects are shared by reference, as scripts and modules expect.

#include "core/Number.h"

#include <concepts>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace kv {

class Table;
class Value;
struct List;

// Whatever else a value may refer to: dates, markup, and things of the engine that it hands round
// in tables. Only dates and markup survive serialisation.
class Object {
public:
    virtual ~Object() = default;
    virtual QString toString() const;
    virtual double toNumber() const;
};

// Stored in a variable, a function is a getter.
using Function = std::function<Value()>;

using ListPtr = std::shared_ptr<List>;
using TablePtr = std::shared_ptr<Table>;
using FunctionPtr = std::shared_ptr<const Function>;
using ObjectPtr = std::shared_ptr<Object>;

class Value {
public:
    enum class Type {
        Undefined,
        Null,
        Boolean,
        Number,
        Text,
        Bytes,
        List,
        Table,
        Function,
        Object
    };

    Value() : data_() {}
    Value(const Value& other) { construct(other); }
    Value(Value&& other) noexcept { construct(std::move(other)); }
    Value& operator=(const Value& other) {
        if (this != &other) {
            destroy();
            construct(other);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            destroy();
            construct(std::move(other));
        }
        return *this;
    }
    ~Value() { destroy(); }

    Value(std::nullptr_t) : data_(nullptr) {}
    template <std::same_as<bool> T>
    Value(T flag) : data_(flag) {}
    template <typename T>
    Value(T number) requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>)
        : data_(double(number)) {}
    Value(QString text) : data_(std::move(text)) {}
    template <std::size_t N>
    Value(const char16_t (&literal)[N]) : data_(QString::fromUtf16(literal, N - 1)) {}
    Value(QByteArray bytes) : data_(std::move(bytes)) {}
    Value(ListPtr list) : data_(std::move(list)) {}
    Value(TablePtr table) : data_(std::move(table)) {}
    template <std::derived_from<Object> T>
    Value(std::shared_ptr<T> object) : data_(ObjectPtr(std::move(object))) {}
    // These two make a new shared list or table of their argument.
    Value(List list);
    Value(Table table);
    static Value function(Function function);

    Type type() const { return Type(data_.index()); }
    bool isUndefined() const { return type() == Type::Undefined; }
    bool isNullish() const { return type() <= Type::Null; }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isNumber() const { return type() == Type::Number; }
    bool isText() const { return type() == Type::Text; }

    // What the value holds, without conversion; null when it is of another type.
    const QString* asText() const { return std::get_if<QString>(&data_); }
    const QByteArray* asBytes() const { return std::get_if<QByteArray>(&data_); }
    ListPtr asList() const { return shared<ListPtr>(); }
    TablePtr asTable() const { return shared<TablePtr>(); }
    FunctionPtr asFunction() const { return shared<FunctionPtr>(); }
    template <std::derived_from<Object> T = Object>
    std::shared_ptr<T> asObject() const {
        return std::dynamic_pointer_cast<T>(shared<ObjectPtr>());
    }

    bool toBoolean() const;
    double toNumber() const {
        const double* number = std::get_if<double>(&data_);
        return number ? *number : convertToNumber();
    }
    QString toString() const;
    std::int32_t toInt32() const { return kv::toInt32(toNumber()); }
    std::uint32_t toUint32() const { return kv::toUint32(toNumber()); }
    // Itself for the first five types, otherwise its text.
    Value toPrimitive() const;
    QString typeOf() const;

    // Whether the two are one and the same: the same number to the bit, or the same shared text.
    // Never true where they only look alike, so it tells when a copy need not be made again.
    bool isIdenticalTo(const Value& other) const {
        if (data_.index() != other.data_.index())
            return false;
        if (const QString* text = asText()) {
            const QString& same = *other.asText();
            return text->constData() == same.constData() && text->size() == same.size() &&
                   text->isNull() == same.isNull();
        }
        return isIdenticalScalar(other);
    }

    // Strict equality. Bytes are equal when their contents are.
    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    template <typename Pointer>
    Pointer shared() const {
        const Pointer* pointer = std::get_if<Pointer>(&data_);
        return pointer ? *pointer : nullptr;
    }
    double convertToNumber() const;
    bool isIdenticalScalar(const Value& other) const;

    using Data = std::variant<std::monostate, std::nullptr_t, bool, double, QString, QByteArray,
                              ListPtr, TablePtr, FunctionPtr, ObjectPtr>;

    // Values are copied, moved and dropped all the time, and mostly hold a number or a text. Those
    // are handled here directly, since the variant's own way goes through a table of functions.
    // Copying any alternative cannot fail, so assignment may drop the old value first.
    void construct(const Value& other) noexcept {
        if (!constructScalar(other.data_))
            copyShared(other);
    }
    void construct(Value&& other) noexcept {
        if (!constructScalar(other.data_))
            moveShared(std::move(other));
    }
    bool constructScalar(const Data& from) noexcept {
        switch (from.index()) {
        case 0:
            std::construct_at(&data_);
            return true;
        case 1:
            std::construct_at(&data_, std::in_place_index<1>, nullptr);
            return true;
        case 2:
            std::construct_at(&data_, std::in_place_index<2>, *std::get_if<2>(&from));
            return true;
        case 3:
            std::construct_at(&data_, std::in_place_index<3>, *std::get_if<3>(&from));
            return true;
        default:
            return false;
        }
    }
    // The first four alternatives own nothing.
    void destroy() noexcept {
        if (data_.index() > 3)
            release();
    }
    void copyShared(const Value& other) noexcept;
    void moveShared(Value&& other) noexcept;
    void release() noexcept;

    union {
        Data data_;
    };
};

struct List {
    // Typed vectors keep their kind through serialisation.
    enum class Kind { Array, IntVector, UintVector, DoubleVector, ObjectVector };

    std::vector<Value> items;
    Kind kind = Kind::Array;
    bool fixedLength = false;
    QString itemClass; // of an object vector
    TablePtr named;    // the members of an array that are not its items, if any
};

struct Date final : Object {
    explicit Date(double msecs) : msecs(msecs) {}
    QString toString() const override;
    double toNumber() const override { return msecs; }

    double msecs; // since the Unix epoch
};

struct Xml final : Object {
    explicit Xml(QString markup) : markup(std::move(markup)) {}
    QString toString() const override { return markup; }

    QString markup;
};

// The == operator of scripts.
bool looselyEquals(const Value& a, const Value& b);
// Unordered when either side is not a number, so that all four relations are false.
std::partial_ordering compare(const Value& a, const Value& b);
// The + operator of scripts: joins when either side is text.
Value add(const Value& a, const Value& b);

} // namespace kv
