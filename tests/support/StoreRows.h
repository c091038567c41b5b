#pragma once

// The rows of a store file, reached through SQLite as a player with its command-line tool would,
// to damage one or to see that it is as it was.

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace kv {

class StoreRows {
public:
    // Where a failing disk can leave a page spoilt: each is found with SQLite's own page statistics
    // or the file's header.
    enum class Part {
        indexPage,  // the type of the index's first leaf, which any check of the file sees
        indexCells, // the records on that leaf, which only a search through them sees
        tableLeaf,  // the type of the table's last leaf but one
        firstLeaf,  // the type of the table's first leaf
        freeList,   // the count of the first page of the free list
    };

    explicit StoreRows(const QString& path);

    // As the store keeps a key.
    static QByteArray keyOf(const QString& name);

    // Nothing when the row is not there.
    std::optional<QByteArray> value(const QString& member, const QString& key) const;
    void setValue(const QString& member, const QString& key, const QByteArray& value);
    // As `UPDATE entry SET value = substr(value, 1, length(value) - 1)` does it.
    void cutLastByte(const QString& member, const QString& key);
    // The key as it is stored, which need not be whole characters.
    void add(const QString& member, const QByteArray& key, const QByteArray& value);
    std::optional<QByteArray> value(const QString& member, const QByteArray& key) const;
    // Gives every row of the member a value of no type that exists.
    void spoilMember(const QString& member);
    // Changes the file itself, under SQLite, which is then closed.
    void spoil(Part part);

private:
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

    // With the member and the key bound.
    Statement prepare(const char* sql, const QString& member, const QByteArray& key) const;
    int pageOf(Part part) const;
    // Runs an update, which must change exactly that one row.
    void change(sqlite3_stmt* statement, const QString& member, const QString& key);

    QString path_;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> database_;
};

} // namespace kv
