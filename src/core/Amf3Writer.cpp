/*
 * Writes one value as AMF 3, choosing the marker from the value's type. Strings, shared values and
 * traits are numbered as they first appear and later written as references, so the numbering has
 * to follow the same order as the reader's tables. Shared values are known by address, which means
 * that the value must stay alive and unchanged during the call. Tables go out as objects and never
 * as dictionaries, so a dictionary that was read comes back as an object.
 */
#include "core/Amf3.h"
#include "core/Amf3Format.h"

#include <QHash>

#include <cmath>
#include <map>

namespace kv {

namespace {

using namespace amf3;

// Integers have 29 bits with a sign, so they run from -268435456 to 268435455.
constexpr double kIntegerLimit = 1 << 28;
constexpr std::uint32_t kLargestU29 = (1 << 29) - 1;

Marker markerOf(const List& list) {
    switch (list.kind) {
    case List::Kind::IntVector:
        return Marker::IntVector;
    case List::Kind::UintVector:
        return Marker::UintVector;
    case List::Kind::DoubleVector:
        return Marker::DoubleVector;
    case List::Kind::ObjectVector:
        return Marker::ObjectVector;
    case List::Kind::Array:
        break;
    }
    return Marker::Array;
}

// Names and values of a sealed object are written in separate passes. Both must leave out the same
// entries, or values would end up under the wrong names.
bool isStored(const Table::Entry& entry) {
    return entry.value.type() != Value::Type::Function;
}

class Writer {
public:
    explicit Writer(ByteWriter& out) : out_(out) {}

    void write(const Value& value) {
        if (const QString* text = value.asText()) {
            mark(Marker::String);
            writeString(*text);
        } else if (value.isNumber()) {
            writeNumber(value.toNumber());
        } else if (value.isBoolean()) {
            mark(value.toBoolean() ? Marker::True : Marker::False);
        } else if (const TablePtr table = value.asTable()) {
            writeShared(Marker::Object, table.get(), [&] { writeObject(*table); });
        } else if (const ListPtr list = value.asList()) {
            writeShared(markerOf(*list), list.get(), [&] { writeList(*list); });
        } else if (const QByteArray* bytes = value.asBytes()) {
            // The address is that of the byte array inside this value, so equal bytes in another
            // value are written again.
            writeShared(Marker::ByteArray, bytes, [&] { writeCounted(*bytes); });
        } else if (const auto xml = value.asObject<Xml>()) {
            writeShared(Marker::Xml, xml.get(), [&] { writeCounted(xml->markup.toUtf8()); });
        } else if (const auto date = value.asObject<Date>()) {
            writeShared(Marker::Date, date.get(), [&] {
                // A date has no length; the header carries only the inline flag.
                writeU29(kInline);
                out_.writeDouble(date->msecs);
            });
        } else {
            mark(value.type() == Value::Type::Null ? Marker::Null : Marker::Undefined);
        }
    }

private:
    struct Shared {
        std::size_t index;
        // False while the body is being written, which is how a value that contains itself is
        // noticed.
        bool complete = false;
    };

    void mark(Marker marker) { out_.writeU8(std::uint8_t(marker)); }

    void writeU29(std::size_t value) {
        if (value > kLargestU29)
            throw Error(u"データが大きすぎて記録できません"_s, Error::Kind::Range);
        // Three bytes carry seven bits each; a fourth carries eight.
        const int lastBits = value >> 21 ? 8 : 7;
        // Leading zero groups are dropped in the short form: 300 is written as 0x82 0x2C, from 300
        // >> 7 = 2 and 300 & 127 = 44. In the long form all three must be written even when zero,
        // since the reader takes eight bits only from a fourth byte.
        for (int shift = lastBits + 14; shift >= lastBits; shift -= 7)
            if (lastBits == 8 || value >> shift)
                out_.writeU8(std::uint8_t(value >> shift | 0x80));
        out_.writeU8(std::uint8_t(value & ((1 << lastBits) - 1)));
    }

    // The flag takes one bit, so the largest count is 268435455.
    void writeCount(std::size_t count) { writeU29(count << 1 | kInline); }

    void writeCounted(const QByteArray& bytes) {
        writeCount(bytes.size());
        out_.writeBytes(bytes);
    }

    void writeNumber(double number) {
        // Zero equals negative zero, and the integer form would lose the sign. Fractions, NaN and
        // numbers out of range also go out as doubles.
        const bool negativeZero = number == 0 && std::signbit(number);
        if (number >= -kIntegerLimit && number < kIntegerLimit && number == std::trunc(number) &&
            !negativeZero) {
            mark(Marker::Integer);
            // Keeps the low 29 bits of the two's complement: -1 becomes 0x1FFFFFFF, which the
            // reader extends back to -1.
            writeU29(toUint32(number) & kLargestU29);
        } else {
            mark(Marker::Double);
            out_.writeDouble(number);
        }
    }

    void writeString(const QString& text) {
        if (const auto known = strings_.constFind(text); known != strings_.cend())
            return writeU29(*known << 1);
        // The reader does not number empty strings either; they are written as a header with
        // length 0 each time.
        if (!text.isEmpty())
            strings_.insert(text, strings_.size());
        writeCounted(text.toUtf8());
    }

    template <typename WriteBody>
    void writeShared(Marker marker, const void* identity, WriteBody writeBody) {
        mark(marker);
        // The number is given before the body is written, so nested values get later ones. `known`
        // is used again after the body, which is sound because insertions into a std::map leave
        // its iterators valid.
        const auto [known, isNew] = objects_.try_emplace(identity, Shared{objects_.size()});
        if (!isNew) {
            // A reference to an unfinished value would close a cycle, so it is given a depth that
            // always fails.
            checkDepth(known->second.complete ? depth_ : kDeepest + 1);
            return writeU29(known->second.index << 1);
        }
        checkDepth(++depth_);
        writeBody();
        --depth_;
        known->second.complete = true;
    }

    // An empty name ends the members, so a table that has one must be written sealed.
    void writeMembers(const Table& table) {
        for (const Table::Entry& entry : table) {
            if (isStored(entry) && !entry.key.isEmpty()) {
                writeString(entry.key);
                write(entry.value);
            }
        }
        writeString({});
    }

    void writeObject(const Table& table) {
        // Plain tables take the dynamic form. A class name, or a member with an empty name, calls
        // for the sealed form, where names are counted instead of ended by an empty one.
        if (table.className.isEmpty() && !table.has(u"")) {
            writeTraits({}, kDynamic);
            return writeMembers(table);
        }
        QStringList names{table.className};
        for (const Table::Entry& entry : table)
            if (isStored(entry))
                names += entry.key;
        // The class name is not counted. Class "P" with x and y gives three names, the shape 2 <<
        // 4 = 32 and, with both inline flags, the header 35.
        writeTraits(names, std::size_t(names.size() - 1) << 4);
        for (const Table::Entry& entry : table)
            if (isStored(entry))
                write(entry.value);
    }

    // `names` is the class's name followed by its members'; none for a plain object.
    void writeTraits(const QStringList& names, std::size_t shape) {
        // All plain objects share the empty list as their key, so their traits are written once
        // and then referred to.
        const auto [known, isNew] = traits_.try_emplace(names, traits_.size());
        if (!isNew)
            return writeU29(known->second << 2 | kInline);
        writeU29(shape | kInlineTraits | kInline);
        if (names.isEmpty())
            writeString({});
        for (const QString& name : names)
            writeString(name);
    }

    void writeList(const List& list) {
        writeCount(list.items.size());
        if (list.kind != List::Kind::Array)
            out_.writeBoolean(list.fixedLength);
        else if (list.named)
            writeMembers(*list.named);
        else
            writeString({});
        if (list.kind == List::Kind::ObjectVector)
            writeString(list.itemClass);
        for (const Value& item : list.items) {
            // Signed and unsigned items share a branch because their 32 bits are the same: -1 is
            // written as 0xFFFFFFFF and read back as signed. Such items carry no marker, unlike
            // those that go through `write`.
            if (list.kind == List::Kind::IntVector || list.kind == List::Kind::UintVector)
                out_.writeU32(item.toUint32());
            else if (list.kind == List::Kind::DoubleVector)
                out_.writeDouble(item.toNumber());
            else
                write(item);
        }
    }

    ByteWriter& out_;
    QHash<QString, std::size_t> strings_;
    std::map<const void*, Shared> objects_;
    std::map<QStringList, std::size_t> traits_;
    int depth_ = 0;
};

} // namespace

// A new `Writer` for each call starts with empty tables, so values written one after another to
// the same stream never refer to each other.
void writeAmf3(ByteWriter& out, const Value& value) {
    Writer(out).write(value);
}

QByteArray toAmf3(const Value& value) {
    ByteWriter out;
    writeAmf3(out, value);
    return out.bytes();
}

} // namespace kv
