/*
 * Reads and changes rows of the `entry` table through SQLite, and damages pages of the database
 * file directly. Row access prepares a statement with member and key bound, steps it once, and
 * turns SQLite's failures into Error. spoil() is the last thing to do with an object: it finds its
 * page through the open database, closes that, and then overwrites bytes in the file. To look at
 * the rows afterwards, open a new StoreRows.
 */
#include "support/StoreRows.h"

#include "core/Error.h"

#include <QFile>
#include <QtEndian>

#include <sqlite3.h>

namespace kv {

namespace {

// Stepping a statement reports a row or the end with codes of their own, which are no failures.
void check(sqlite3* database, int result) {
    if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE)
        throw Error(QString::fromUtf8(sqlite3_errmsg(database)), Error::Kind::Io);
}

} // namespace

// The UTF-16 units in the machine's byte order, with no terminator: "ab" makes 4 bytes.
QByteArray StoreRows::keyOf(const QString& name) {
    return {reinterpret_cast<const char*>(name.utf16()), name.size() * qsizetype(sizeof(QChar))};
}

StoreRows::StoreRows(const QString& path) : path_(path), database_(nullptr, sqlite3_close) {
    sqlite3* database = nullptr;
    // Without the create flag, a missing file is an error instead of a new empty database.
    const int result = sqlite3_open_v2(QFile::encodeName(path).constData(), &database,
                                       SQLITE_OPEN_READWRITE, nullptr);
    // Taken over before the check, since SQLite can hand out a handle even when opening fails, and
    // that must be closed too.
    database_.reset(database);
    check(database, result);
}

std::optional<QByteArray> StoreRows::value(const QString& member, const QString& key) const {
    return value(member, keyOf(key));
}

std::optional<QByteArray> StoreRows::value(const QString& member, const QByteArray& key) const {
    const auto statement =
        prepare("SELECT value FROM entry WHERE member = ?1 AND key = ?2", member, key);
    const int result = sqlite3_step(statement.get());
    check(database_.get(), result);
    if (result != SQLITE_ROW)
        return std::nullopt;
    // Copies the blob, whose memory belongs to the statement and goes with it.
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement.get(), 0)),
                      sqlite3_column_bytes(statement.get(), 0));
}

void StoreRows::setValue(const QString& member, const QString& key, const QByteArray& value) {
    const auto statement =
        prepare("UPDATE entry SET value = ?3 WHERE member = ?1 AND key = ?2", member, keyOf(key));
    // SQLite need not copy the value, which outlives the one step that uses it.
    sqlite3_bind_blob64(statement.get(), 3, value.constData(), value.size(), SQLITE_STATIC);
    change(statement.get(), member, key);
}

void StoreRows::cutLastByte(const QString& member, const QString& key) {
    // On a blob, substr counts bytes, from 1: a value of 3 bytes keeps bytes 1 and 2.
    const auto statement = prepare("UPDATE entry SET value = substr(value, 1, length(value) - 1)"
                                   " WHERE member = ?1 AND key = ?2",
                                   member, keyOf(key));
    change(statement.get(), member, key);
}

void StoreRows::add(const QString& member, const QByteArray& key, const QByteArray& value) {
    // Names no columns, so it relies on the table having exactly member, key and value, in this
    // order.
    const auto statement = prepare("INSERT INTO entry VALUES (?1, ?2, ?3)", member, key);
    sqlite3_bind_blob64(statement.get(), 3, value.constData(), value.size(), SQLITE_STATIC);
    check(database_.get(), sqlite3_step(statement.get()));
}

// Has no key to bind, and so does not use prepare(). Unlike change(), it accepts that no row
// matches.
void StoreRows::spoilMember(const QString& member) {
    sqlite3_stmt* prepared = nullptr;
    check(database_.get(),
          sqlite3_prepare_v2(database_.get(), "UPDATE entry SET value = x'7F' WHERE member = ?1",
                             -1, &prepared, nullptr));
    const Statement statement(prepared, sqlite3_finalize);
    const QByteArray name = member.toUtf8();
    sqlite3_bind_text(prepared, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    check(database_.get(), sqlite3_step(prepared));
}

int StoreRows::pageOf(Part part) const {
    if (part == Part::freeList) {
        QFile file(path_);
        // Bytes 32 to 35 of the header hold the number of the first free-list page, high byte
        // first. It is 0 when no page is free, which spoil() refuses.
        if (!file.open(QIODevice::ReadOnly) || !file.seek(32))
            throw Error(u"no header"_s, Error::Kind::Io);
        const QByteArray first = file.read(4);
        return int(qFromBigEndian<quint32>(first.constData()));
    }
    // The dbstat table exists only where SQLite was built with it; otherwise preparing fails and
    // throws. Its paths sort in the order of the tree, so descending with an offset of 1 gives the
    // last leaf but one, which takes a table of at least two leaves.
    const char* sql = part == Part::tableLeaf
                          ? "SELECT pageno FROM dbstat WHERE name = 'entry' AND pagetype = 'leaf'"
                            " ORDER BY path DESC LIMIT 1 OFFSET 1"
                      : part == Part::firstLeaf
                          ? "SELECT pageno FROM dbstat WHERE name = 'entry' AND pagetype = 'leaf'"
                            " ORDER BY path LIMIT 1"
                          : "SELECT pageno FROM dbstat WHERE name = 'sqlite_autoindex_entry_1'"
                            " AND pagetype = 'leaf' ORDER BY path LIMIT 1";
    sqlite3_stmt* prepared = nullptr;
    check(database_.get(), sqlite3_prepare_v2(database_.get(), sql, -1, &prepared, nullptr));
    const Statement statement(prepared, sqlite3_finalize);
    check(database_.get(), sqlite3_step(prepared));
    return sqlite3_column_int(prepared, 0);
}

void StoreRows::spoil(Part part) {
    // Moves what is still in the write-ahead log into the file and empties the log. Otherwise a
    // page there could be newer than the one in the file, and would hide the damage.
    check(database_.get(), sqlite3_exec(database_.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr,
                                        nullptr, nullptr));
    const int page = pageOf(part);
    // Closed before the file is touched, so SQLite neither holds the old page in this connection
    // nor writes over the change.
    database_.reset();
    if (page < 1)
        throw Error(u"no such page"_s, Error::Kind::Io);

    QFile file(path_);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(16))
        throw Error(u"no header"_s, Error::Kind::Io);
    const QByteArray size = file.read(2);
    const qint64 pageSize = qFromBigEndian<quint16>(size.constData());
    // Pages are numbered from 1: with pages of 4096 bytes, page 3 starts at 8192.
    const qint64 start = (page - 1) * pageSize;
    file.seek(start);
    QByteArray bytes = file.read(pageSize);
    switch (part) {
    case Part::indexPage:
    case Part::tableLeaf:
    case Part::firstLeaf:
        // The first byte of a b-tree page is its type, and 0xFF is none of them.
        bytes[0] = '\xFF';
        break;
    case Part::indexCells: {
        // Each cell: the size of its payload, then the size of its record's header, one byte each
        // for keys this short.
        const int cells = qFromBigEndian<quint16>(bytes.constData() + 3);
        for (int i = 0; i < cells; ++i)
            bytes[qFromBigEndian<quint16>(bytes.constData() + 8 + 2 * i) + 1] = '\x7F';
        break;
    }
    case Part::freeList:
        // A free-list page starts with the number of the next such page, then the count of the
        // pages it lists. 16777215 is far more than a page has room for.
        qToBigEndian<quint32>(0xFFFFFF, bytes.data() + 4);
        break;
    }
    // Reading moved the position on. The whole page is written back, so a page that was read short
    // also fails the test below.
    file.seek(start);
    if (file.write(bytes) != pageSize)
        throw Error(u"not written"_s, Error::Kind::Io);
}

StoreRows::Statement StoreRows::prepare(const char* sql, const QString& member,
                                        const QByteArray& key) const {
    sqlite3_stmt* prepared = nullptr;
    check(database_.get(), sqlite3_prepare_v2(database_.get(), sql, -1, &prepared, nullptr));
    Statement statement(prepared, sqlite3_finalize);
    const QByteArray name = member.toUtf8();
    // SQLite copies both the name and the key, because the name is gone when this returns, before
    // the statement is run.
    sqlite3_bind_text(prepared, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob64(prepared, 2, key.constData(), key.size(), SQLITE_TRANSIENT);
    return statement;
}

void StoreRows::change(sqlite3_stmt* statement, const QString& member, const QString& key) {
    check(database_.get(), sqlite3_step(statement));
    // An update that matches nothing still succeeds in SQLite; throwing here keeps a test with a
    // mistyped key from going on with an undamaged store.
    if (sqlite3_changes(database_.get()) != 1)
        throw Error(u"no row %1【%2】"_s.arg(member, key), Error::Kind::Io);
}

} // namespace kv
