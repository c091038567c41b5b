/*
 * Rebuilds one value from AMF 3 bytes. `read` handles simple values by their marker and passes the
 * rest to `readShared`, which either follows a reference or reads a body that may call `read`
 * again. Strings, objects and traits each have a table, filled in the order in which they appear,
 * and a reference is an index into it. The depth counters run through the whole recursion and
 * limit nesting, including nesting that arises only through references.
 */
#include "core/Amf3.h"
#include "core/Amf3Format.h"

#include <QStringList>

#include <algorithm>
#include <deque>

namespace kv {

namespace {

using namespace amf3;

[[noreturn]] void failDamaged() {
    throw Error(u"AMF3データが壊れています"_s, Error::Kind::Range);
}

// Indices come from the data, so each is checked against what has been read so far.
template <typename References>
const auto& referenced(const References& references, std::uint32_t index) {
    if (index >= references.size())
        failDamaged();
    return references[index];
}

class Reader {
public:
    explicit Reader(ByteReader& in) : in_(in) {}

    Value read() {
        switch (const auto marker = Marker(in_.readU8())) {
        case Marker::Undefined:
            return {};
        case Marker::Null:
            return nullptr;
        case Marker::False:
            return false;
        case Marker::True:
            return true;
        case Marker::Integer:
            // The number has 29 bits, the top one being its sign. Shifting left by 3 puts that bit
            // at the top of 32, and shifting back copies it down: 0x1FFFFFFF becomes -1.
            return std::int32_t(readU29() << 3) >> 3;
        case Marker::Double:
            return in_.readDouble();
        case Marker::String:
            return readString();
        default:
            return readShared(marker);
        }
    }

private:
    struct Shared {
        Value value;
        // How many levels the value has. A reference adds them to the depth it stands at; one to a
        // value still being read would close a cycle, and so is endlessly deep.
        int height = kDeepest;
    };

    struct Traits {
        QString className;
        QStringList sealed;
        bool dynamic;
    };

    // The first three bytes give seven bits each, with the high bit meaning that more follows; a
    // fourth gives all eight. 0x81 0x00 gives 1 << 7 | 0, which is 128.
    std::uint32_t readU29() {
        std::uint32_t value = 0;
        for (int i = 0; i < 3; ++i) {
            const std::uint8_t byte = in_.readU8();
            value = value << 7 | (byte & 0x7F);
            if (byte < 0x80)
                return value;
        }
        return value << 8 | in_.readU8();
    }

    QString readString() {
        const std::uint32_t header = readU29();
        if (!(header & kInline))
            return referenced(strings_, header >> 1);
        // Empty strings take no place in the table. Adding them would shift every later index.
        if (header == kInline)
            return u""_s;
        return strings_.emplace_back(in_.readText(header >> 1));
    }

    void reach(int depth) {
        checkDepth(depth);
        deepest_ = std::max(deepest_, depth);
    }

    Value readShared(Marker marker) {
        const std::uint32_t header = readU29();
        if (!(header & kInline)) {
            const Shared& known = referenced(objects_, header >> 1);
            reach(depth_ + known.height);
            return known.value;
        }
        // The place is taken before the body is read, so that nested objects get the higher
        // indices. Until the body is done its height stays at `kDeepest`, and since `depth_` is at
        // least 1 inside it, a reference back to it exceeds the limit.
        const std::size_t index = objects_.size();
        objects_.emplace_back();
        // `deepest_` is restarted to measure this value alone. For an array that holds an empty
        // array, the inner one stands at depth 2 and gets height 2 - 1 = 1, and the outer one gets
        // 2 - 0 = 2.
        const int deepestOutside = std::exchange(deepest_, 0);
        reach(++depth_);
        Value value = readBody(marker, header);
        objects_[index] = {value, deepest_ - --depth_};
        // Brings back the depth reached by earlier siblings, so that the enclosing value sees the
        // greater of the two.
        reach(deepestOutside);
        return value;
    }

    Value readBody(Marker marker, std::uint32_t header) {
        const qsizetype count = header >> 1;
        switch (marker) {
        case Marker::XmlDocument:
        case Marker::Xml:
            return std::make_shared<Xml>(in_.readText(count));
        case Marker::Date:
            return std::make_shared<Date>(in_.readDouble());
        case Marker::ByteArray:
            return in_.readBytes(count);
        case Marker::Object:
            return readObject(readTraits(header));
        case Marker::Array:
            return readArray(count);
        case Marker::IntVector:
            return readVector(List::Kind::IntVector, count, [this] { return in_.readI32(); });
        case Marker::UintVector:
            return readVector(List::Kind::UintVector, count, [this] { return in_.readU32(); });
        case Marker::DoubleVector:
            return readVector(List::Kind::DoubleVector, count, [this] { return in_.readDouble(); });
        case Marker::ObjectVector:
            return readVector(List::Kind::ObjectVector, count, [this] { return read(); });
        case Marker::Dictionary:
            return readDictionary(count);
        default:
            failDamaged();
        }
    }

    const Traits& readTraits(std::uint32_t header) {
        if (!(header & kInlineTraits))
            return referenced(traits_, header >> 2);
        // Braced initialisers run from left to right, so the class name is read before the names
        // of the members.
        Traits traits{readString(), {}, bool(header & kDynamic)};
        if (header & kExternalizable)
            throw Error(u"独自形式のクラス【%1】は読み込めません"_s.arg(traits.className),
                        Error::Kind::Argument);
        // The count lies above four flag bits. A header of 0x23 means inline, with inline traits,
        // not dynamic, and 0x23 >> 4 = 2 sealed members.
        for (std::uint32_t i = header >> 4; i > 0; --i)
            traits.sealed += readString();
        return traits_.emplace_back(std::move(traits));
    }

    void readMembers(Table& table) {
        // An empty name ends the members and has no value after it.
        for (QString key; !(key = readString()).isEmpty();)
            table.set(key, read());
    }

    Table readObject(const Traits& traits) {
        Table table;
        table.className = traits.className;
        // Sealed values come without names, in the order given by the traits. Dynamic members
        // follow, each with its own name.
        for (const QString& key : traits.sealed)
            table.set(key, read());
        if (traits.dynamic)
            readMembers(table);
        return table;
    }

    List readArray(qsizetype count) {
        List list;
        Table named;
        // The named part comes before the items although the item count came first, in the header.
        readMembers(named);
        if (!named.empty())
            list.named = std::make_shared<Table>(std::move(named));
        // Items are added one by one, so a damaged count does not reserve memory in advance.
        while (count-- > 0)
            list.items.push_back(read());
        return list;
    }

    template <typename ReadItem>
    List readVector(List::Kind kind, qsizetype count, ReadItem readItem) {
        List list{.kind = kind, .fixedLength = in_.readBoolean()};
        if (kind == List::Kind::ObjectVector)
            list.itemClass = readString();
        while (count-- > 0)
            list.items.emplace_back(readItem());
        return list;
    }

    // Our tables have text keys only, which serves for every dictionary that a game stores.
    Table readDictionary(qsizetype count) {
        in_.readBoolean(); // weak keys
        Table table;
        while (count-- > 0) {
            // The key is read in a statement of its own, because it has to come off the stream
            // before its value.
            const Value key = read();
            if (key.type() > Value::Type::Text)
                failDamaged();
            table.set(key.toString(), read());
        }
        return table;
    }

    ByteReader& in_;
    std::vector<QString> strings_;
    std::vector<Shared> objects_;
    std::deque<Traits> traits_; // an object's traits stay put while its members add more
    int depth_ = 0;
    int deepest_ = 0;
};

} // namespace

Value readAmf3(ByteReader& in) {
    return Reader(in).read();
}

// Reads a single value; bytes after it are left unread.
Value fromAmf3(const QByteArray& bytes) {
    ByteReader in(bytes);
    return readAmf3(in);
}

} // namespace kv
