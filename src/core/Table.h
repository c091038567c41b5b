#pragma once

// Names mapped to values, in the order they were first set. Attribute tables, variable scopes and
// records are all tables. Most hold a handful of entries and are made and dropped with one tag, so
// a table is a plain vector that only grows a hash index once it is large.

#include "core/Value.h"

namespace kv {

// A name to look up or store under: a u"" literal, which is never copied, or a QString. Only for
// parameters and constants, since it does not own its text. It fits in two registers, so passing
// one costs no more than passing a view.
class Key {
public:
    template <std::size_t N>
    constexpr Key(const char16_t (&literal)[N]) : literal_(literal), size_(qsizetype(N - 1)) {}
    Key(const QString& text) : owner_(&text), size_(kOwned) {}

    QStringView view() const {
        return size_ == kOwned ? QStringView(*owner_) : QStringView(literal_, size_);
    }
    QString toString() const {
        return size_ == kOwned
                   ? *owner_
                   : QString::fromRawData(reinterpret_cast<const QChar*>(literal_), size_);
    }

private:
    static constexpr qsizetype kOwned = -1;

    union {
        const char16_t* literal_;
        const QString* owner_;
    };
    qsizetype size_;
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
    Value* find(Key key) {
        const int at = indexOf(key.view());
        return at < 0 ? nullptr : &entries_[at].value;
    }
    // The same, quicker while `hint` holds where the key stood when it was last found. A name that
    // is looked up again and again keeps its own hint.
    const Value* find(Key key, int& hint) const {
        const int at = indexOf(key.view(), hint);
        return at < 0 ? nullptr : &entries_[at].value;
    }
    // Undefined when absent.
    const Value& get(Key key) const;
    bool has(Key key) const { return find(key) != nullptr; }
    // The value as text; `fallback` when it is absent, null or empty.
    QString text(Key key, const QString& fallback = {}) const;

    void set(Key key, Value value);
    void set(Key key, Value value, int& hint);
    // The value under `key`, and whether the key was absent and has now been added, undefined.
    std::pair<Value&, bool> emplace(Key key);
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

    // Fills a table anew, as set() would fill an empty one. Where the table was filled in the same
    // order before, each entry that comes out as it was stays untouched, which spares copying its
    // key and value; that is what makes a table that is made again and again for the same purpose
    // cheap. Entries not set again go when the refill ends.
    class Refill {
    public:
        explicit Refill(Table& table) : table_(table) { table.className.clear(); }
        Refill(const Refill&) = delete;
        Refill& operator=(const Refill&) = delete;
        ~Refill();

        void set(Key key, const Value& value);
        void merge(const Table& other);

    private:
        Table& table_;
        std::size_t filled_ = 0;
        bool inOrder_ = true; // while the entries come as they came last time
    };

private:
    // Names are short and most differ in length, which beats a call into Qt's general comparison.
    static bool same(QStringView a, QStringView b) {
        if (a.size() != b.size())
            return false;
        if (a.data() == b.data())
            return true;
        for (qsizetype i = a.size(); i-- > 0;)
            if (a[i] != b[i])
                return false;
        return true;
    }
    int indexOf(QStringView key) const;
    int indexOf(QStringView key, int& hint) const {
        if (std::size_t(hint) < entries_.size() && same(entries_[hint].key, key))
            return hint;
        return hint = indexOf(key);
    }
    void append(Key key, Value value);
    void truncate(std::size_t count);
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
