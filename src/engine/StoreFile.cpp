#include "engine/StoreFile.h"

#include <QDir>
#include <QUrl>

#include <sqlite3.h>

namespace kv {

namespace {

// How long to wait for another copy of the game that is writing.
constexpr int kBusyMsecs = 250;
// Rows are read once, at start-up; a large cache would only hold on to thumbnails.
constexpr const char* kSmallCache = "PRAGMA cache_size = -256";

} // namespace

class StoreFile::Statement {
public:
    Statement(const StoreFile& file, const char* sql) : file_(file) {
        file.check(sqlite3_prepare_v2(file.database_.get(), sql, -1, &statement_, nullptr));
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(statement_); }

    void run(const Row& row) {
        const QByteArray member = row.member.toUtf8();
        sqlite3_bind_text(statement_, 1, member.constData(), int(member.size()), SQLITE_STATIC);
        sqlite3_bind_blob64(statement_, 2, row.key.constData(), row.key.size(), SQLITE_STATIC);
        if (row.value)
            file_.check(sqlite3_bind_blob64(statement_, 3, row.value->constData(),
                                            row.value->size(), SQLITE_STATIC));
        step();
        sqlite3_reset(statement_);
    }

    // False when there are no more rows.
    bool step() {
        const int result = sqlite3_step(statement_);
        file_.check(result);
        return result == SQLITE_ROW;
    }

    QByteArray column(int index) const {
        const void* data = sqlite3_column_blob(statement_, index);
        return {static_cast<const char*>(data), sqlite3_column_bytes(statement_, index)};
    }

private:
    const StoreFile& file_;
    sqlite3_stmt* statement_ = nullptr;
};

StoreFile::StoreFile(const QString& path, Access access)
    : path_(path), access_(access), database_(nullptr, sqlite3_close) {
    const QFileInfo file(path);
    if (file.exists() && !(file.isFile() && file.isReadable()))
        throw Damaged(path + u": unreadable"_s, Error::Kind::Io);
    if (access == Access::Read) {
        if (!file.exists()) {
            hasEntries_ = false;
            return;
        }
        try {
            openToRead("mode=ro");
        } catch (const Damaged&) {
            throw;
        } catch (const Error&) {
            // Without its log the file alone is the whole store; with one, it would be an older
            // state, and writing it back later would undo what the log holds.
            if (QFileInfo(path + u"-wal"_s).size() > 0)
                throw;
            openToRead("immutable=1");
        }
        return;
    }
    QDir().mkpath(file.path());

    sqlite3* database = nullptr;
    const int result = sqlite3_open(QFile::encodeName(path).constData(), &database);
    database_.reset(database);
    check(result);
    sqlite3_busy_timeout(database, kBusyMsecs);
    execute(kSmallCache);
    execute("PRAGMA journal_mode = WAL");
    execute("PRAGMA synchronous = NORMAL");
    execute("CREATE TABLE IF NOT EXISTS entry (member TEXT NOT NULL, key BLOB NOT NULL,"
            " value BLOB NOT NULL, UNIQUE (member, key))");
}

void StoreFile::openToRead(const QByteArray& parameter) {
    const QByteArray uri = QUrl::fromLocalFile(path_).toEncoded() + '?' + parameter;
    sqlite3* database = nullptr;
    const int result = sqlite3_open_v2(uri.constData(), &database,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    database_.reset(database);
    check(result);
    sqlite3_busy_timeout(database, kBusyMsecs);
    execute(kSmallCache);
    // A file that was made and never written has no table yet.
    Statement table(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'entry'");
    hasEntries_ = table.step();
}

QByteArray StoreFile::keyOf(const QString& name) {
    return {reinterpret_cast<const char*>(name.utf16()), name.size() * qsizetype(sizeof(QChar))};
}

std::optional<QString> StoreFile::nameOf(const QByteArray& key) {
    if (key.size() % sizeof(QChar))
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(key.constData()), key.size() / 2);
}

void StoreFile::read(const std::function<void(const Row&)>& visit) {
    if (!hasEntries_)
        return;
    Statement rows(*this, "SELECT member, key, value FROM entry ORDER BY rowid");
    while (rows.step())
        visit({QString::fromUtf8(rows.column(0)), rows.column(1), rows.column(2)});
}

void StoreFile::write(std::span<const Row> rows, bool durably) {
    execute(durably ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    execute("BEGIN IMMEDIATE");
    try {
        Statement put(*this, "INSERT INTO entry VALUES (?1, ?2, ?3)"
                             " ON CONFLICT DO UPDATE SET value = ?3");
        Statement drop(*this, "DELETE FROM entry WHERE member = ?1 AND key = ?2");
        for (const Row& row : rows)
            (row.value ? put : drop).run(row);
        execute("COMMIT");
    } catch (const Error&) {
        sqlite3_exec(database_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

QString StoreFile::moveAside(const QString& path) {
    QString aside;
    for (int n = 1; aside.isEmpty() || QFileInfo::exists(aside); ++n)
        aside = u"%1.damaged-%2"_s.arg(path, QString::number(n));
    for (const QString& suffix : {u"-wal"_s, u"-shm"_s, QString()})
        if (QFileInfo::exists(path + suffix) && !QDir().rename(path + suffix, aside + suffix))
            throw Error(u"%1 を %2 に退避できません"_s.arg(path, aside), Error::Kind::Io);
    return aside;
}

void StoreFile::execute(const char* sql) {
    check(sqlite3_exec(database_.get(), sql, nullptr, nullptr, nullptr));
}

void StoreFile::check(int result) const {
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE)
        return;
    const QString message =
        u"%1: %2"_s.arg(path_, QString::fromUtf8(sqlite3_errmsg(database_.get())));
    // A full disk or a busy file says nothing against the data, which must then stay where it is.
    if (result == SQLITE_CORRUPT || result == SQLITE_NOTADB || result == SQLITE_ERROR)
        throw Damaged(message, Error::Kind::Io);
    throw Error(message, Error::Kind::Io);
}

} // namespace kv
