#include "support/StoreRows.h"

#include "core/Error.h"

#include <QFile>

#include <sqlite3.h>

namespace kv {

namespace {

void check(sqlite3* database, int result) {
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE)
        throw Error(QString::fromUtf8(sqlite3_errmsg(database)), Error::Kind::Io);
}

} // namespace

StoreRows::StoreRows(const QString& path) : database_(nullptr, sqlite3_close) {
    sqlite3* database = nullptr;
    const int result = sqlite3_open_v2(QFile::encodeName(path).constData(), &database,
                                       SQLITE_OPEN_READWRITE, nullptr);
    database_.reset(database);
    check(database, result);
}

std::optional<QByteArray> StoreRows::value(const QString& member, const QString& key) const {
    const auto statement =
        prepare("SELECT value FROM entry WHERE member = ?1 AND key = ?2", member, key);
    const int result = sqlite3_step(statement.get());
    check(database_.get(), result);
    if (result != SQLITE_ROW)
        return std::nullopt;
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement.get(), 0)),
                      sqlite3_column_bytes(statement.get(), 0));
}

void StoreRows::setValue(const QString& member, const QString& key, const QByteArray& value) {
    const auto statement =
        prepare("UPDATE entry SET value = ?3 WHERE member = ?1 AND key = ?2", member, key);
    sqlite3_bind_blob64(statement.get(), 3, value.constData(), value.size(), SQLITE_STATIC);
    change(statement.get(), member, key);
}

void StoreRows::cutLastByte(const QString& member, const QString& key) {
    const auto statement = prepare("UPDATE entry SET value = substr(value, 1, length(value) - 1)"
                                   " WHERE member = ?1 AND key = ?2",
                                   member, key);
    change(statement.get(), member, key);
}

StoreRows::Statement StoreRows::prepare(const char* sql, const QString& member,
                                        const QString& key) const {
    sqlite3_stmt* prepared = nullptr;
    check(database_.get(), sqlite3_prepare_v2(database_.get(), sql, -1, &prepared, nullptr));
    Statement statement(prepared, sqlite3_finalize);
    const QByteArray name = member.toUtf8();
    sqlite3_bind_text(prepared, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob64(prepared, 2, key.utf16(), key.size() * sizeof(QChar), SQLITE_TRANSIENT);
    return statement;
}

void StoreRows::change(sqlite3_stmt* statement, const QString& member, const QString& key) {
    check(database_.get(), sqlite3_step(statement));
    if (sqlite3_changes(database_.get()) != 1)
        throw Error(u"no row %1【%2】"_s.arg(member, key), Error::Kind::Io);
}

} // namespace kv
