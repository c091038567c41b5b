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
    explicit StoreRows(const QString& path);

    // Nothing when the row is not there.
    std::optional<QByteArray> value(const QString& member, const QString& key) const;
    void setValue(const QString& member, const QString& key, const QByteArray& value);
    // As `UPDATE entry SET value = substr(value, 1, length(value) - 1)` does it.
    void cutLastByte(const QString& member, const QString& key);

private:
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

    // With the member and the key bound.
    Statement prepare(const char* sql, const QString& member, const QString& key) const;
    // Runs an update, which must change exactly that one row.
    void change(sqlite3_stmt* statement, const QString& member, const QString& key);

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> database_;
};

} // namespace kv
