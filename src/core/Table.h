#pragma once

// Names mapped to values, in the order they were first set. Attribute tables, variable scopes and
// records are all tables. Most hold a handful of entries and are made and dropped with one tag, so
// a table is a plain vector that only grows a hash index once it is large.

#include "core/Value.h"

namespace kv {

// A name to look up or store under: a u"" literal, which is never copied, or a QString. Only for
// parameters and constants, since it does not own its text.
class Key {
public:
    template <std::size_t N>
    constexpr Key(const char16_t (&literal)[N]) : view_(literal, qsizetype(N - 1)) {}
    Key(const QString& text) : view_(text), owner_(&text) {}

    QStringView view() const { return view_; }
    QString toString() const {
        return owner_ ? *owner_ : QString::fromRawData(view_.data(), view_.size());
    }

private:
    QStringView view_;
    const QString* owner_ = nullptr;
};

class Table {
public:
    struct Entry {
        QString key;
        Value value;
    };

    Table() = default;
    Table(std::initializer_list<std::pair<Key, Value>> entries);

    // The pointers and references these return last until the table next changes.
    const Value* find(Key key) const {
        const int at = indexOf(key.view());
        return at < 0 ? nullptr : &entries_[at].value;
    }
    // Undefined when absent.
    const Value& get(Key key) const;
    bool has(Key key) const { return find(key) != nullptr; }
    // The value as text; `fallback` when it is absent, null or empty.
    QString text(Key key, const QString& fallback = {}) const;

    void set(Key key, Value value);
    // Sets every entry of `other` in this table.
    void merge(const Table& other);
    bool remove(Key key);
    void clear();
    void reserve(std::size_t count) { entries_.reserve(count); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // The alias of the class that the table is serialised as; empty for a plain object.
    QString className;

private:
    int indexOf(QStringView key) const;
    void addToIndex(int position);
    void rebuildIndex();

    std::vector<Entry> entries_;
    std::vector<int> index_; // open addressing; positions in entries_, or -1
};

// A deep copy, equal to what serialising the value and reading it back would give: what is shared
// stays shared, and functions do not survive.
Value clone(const Value& value);
Table clone(const Table& table);

} // namespace kv
