/*
 * Keeps entries in a vector in the order they were first set and, past eight of them, finds keys
 * through a hash index of positions in that vector. Lookups end in indexOf(), which scans while
 * the index is empty and probes it otherwise; new keys go through append(), which extends or
 * rebuilds the index. Whatever drops or shifts entries must rebuild or clear the index too, or its
 * positions would point at the wrong entries. Cloner walks a value recursively and remembers which
 * lists and tables it has copied.
 */
#include "core/Table.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace kv {

namespace {

constexpr std::size_t kLargestUnindexed = 8;

std::size_t hashOf(QStringView key) {
    std::uint64_t hash = 0;
    for (const QChar c : key)
        hash = (hash + c.unicode()) * 0x9E3779B97F4A7C15;
    // Multiplying carries differences between keys upwards, so the upper half is the better mixed
    // one; the index masks its slot out of the low bits of what is returned.
    return hash >> 32;
}

class Cloner {
public:
    Value copy(const Value& value) {
        if (const TablePtr table = value.asTable())
            return copyShared(*table);
        if (const ListPtr list = value.asList())
            return copyShared(*list);
        // An object stays shared with the source; a function turns into undefined.
        return value.asFunction() ? Value() : value;
    }

    void fill(Table& target, const Table& source) {
        target.className = source.className;
        target.reserve(source.size());
        for (const auto& [key, value] : source)
            if (value.type() != Value::Type::Function)
                target.set(key, copy(value));
    }

private:
    void fill(List& target, const List& source) {
        target = source;
        // The assignment copied the items shallowly. A function among them leaves undefined in its
        // place, so later items keep their positions, whereas a table drops the whole entry.
        for (Value& item : target.items)
            item = copy(item);
        if (source.named)
            target.named = copyShared(*source.named).asTable();
    }

    template <typename T>
    Value copyShared(const T& source) {
        if (const auto known = copies_.find(&source); known != copies_.end())
            return known->second;
        const auto target = std::make_shared<T>();
        // Recorded before it is filled, so that a list or table that contains itself finds its own
        // copy here instead of recursing without end.
        copies_.emplace(&source, target);
        fill(*target, source);
        return target;
    }

    std::unordered_map<const void*, Value> copies_;
};

} // namespace

Table::Table(std::initializer_list<std::pair<Key, Value>> entries) {
    reserve(entries.size());
    for (const auto& [key, value] : entries)
        set(key, value);
}

const Value& Table::get(Key key) const {
    static const Value undefined;
    const Value* value = find(key);
    return value ? *value : undefined;
}

QString Table::text(Key key, const QString& fallback) const {
    const Value* value = find(key);
    if (!value || value->isNullish())
        return fallback;
    if (const QString* text = value->asText())
        return text->isEmpty() ? fallback : *text;
    QString text = value->toString();
    return text.isEmpty() ? fallback : text;
}

void Table::set(Key key, Value value) {
    if (const int at = indexOf(key.view()); at >= 0)
        entries_[at].value = std::move(value);
    else
        append(key, std::move(value));
}

void Table::set(Key key, Value value, int& hint) {
    if (const int at = indexOf(key.view(), hint); at >= 0) {
        entries_[at].value = std::move(value);
        return;
    }
    append(key, std::move(value));
    hint = int(entries_.size()) - 1;
}

std::pair<Value&, bool> Table::emplace(Key key) {
    if (const int at = indexOf(key.view()); at >= 0)
        return {entries_[at].value, false};
    append(key, {});
    return {entries_.back().value, true};
}

void Table::append(Key key, Value value) {
    entries_.push_back({key.toString(), std::move(value)});
    if (entries_.size() <= kLargestUnindexed)
        return;
    // The ninth entry always rebuilds, as the index is still empty then. Later at most half the
    // slots are taken, which is what ends the probing loops at a free one.
    if (entries_.size() * 2 > index_.size())
        rebuildIndex();
    else
        addToIndex(int(entries_.size()) - 1);
}

void Table::merge(const Table& other) {
    for (const auto& [key, value] : other)
        set(key, value);
}

bool Table::remove(Key key) {
    const int at = indexOf(key.view());
    if (at < 0)
        return false;
    entries_.erase(entries_.begin() + at);
    rebuildIndex();
    return true;
}

void Table::truncate(std::size_t count) {
    if (count >= entries_.size())
        return;
    entries_.erase(entries_.begin() + std::ptrdiff_t(count), entries_.end());
    // A table without an index only gets smaller here, and so needs none.
    if (!index_.empty())
        rebuildIndex();
}

Table::Refill::~Refill() {
    // After a break in the order, set() has already dropped the old entries.
    if (inOrder_)
        table_.truncate(filled_);
}

void Table::Refill::set(Key key, const Value& value) {
    std::vector<Entry>& entries = table_.entries_;
    // Keys are unique, so one found here stands nowhere else: it is not one set before.
    if (inOrder_ && filled_ < entries.size() && same(entries[filled_].key, key.view())) {
        Value& old = entries[filled_++].value;
        if (!old.isIdenticalTo(value))
            old = value;
        return;
    }
    // At the first key out of order the old rest goes, and plain set() takes over. With a, b, c in
    // place and a, c being set, a is kept, the table is cut to a alone, and c is appended.
    if (std::exchange(inOrder_, false))
        table_.truncate(filled_);
    table_.set(key, value);
}

void Table::Refill::merge(const Table& other) {
    for (const auto& [key, value] : other)
        set(key, value);
}

void Table::clear() {
    entries_.clear();
    index_.clear();
}

int Table::indexOf(QStringView key) const {
    if (index_.empty()) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (same(entries_[i].key, key))
                return int(i);
        return -1;
    }
    for (std::size_t slot = hashOf(key);; ++slot) {
        const int at = index_[slot & (index_.size() - 1)];
        if (at < 0 || same(entries_[at].key, key))
            return at;
    }
}

void Table::addToIndex(int position) {
    std::size_t slot = hashOf(entries_[position].key);
    while (index_[slot & (index_.size() - 1)] >= 0)
        ++slot;
    index_[slot & (index_.size() - 1)] = position;
}

void Table::rebuildIndex() {
    index_.clear();
    if (entries_.size() <= kLargestUnindexed)
        return;
    // A power of two, since slots are found by masking. Nine entries get 32 slots, which last
    // until the seventeenth entry brings 64.
    index_.assign(std::bit_ceil(entries_.size() * 3), -1);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        addToIndex(int(i));
}

Value clone(const Value& value) {
    return Cloner().copy(value);
}

Table clone(const Table& table) {
    Table result;
    Cloner().fill(result, table);
    return result;
}

} // namespace kv
