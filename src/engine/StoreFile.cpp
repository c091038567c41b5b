#include "engine/StoreFile.h"

#include "engine/StoreAside.h"

#include <QDir>
#include <QUrl>

#include <sqlite3.h>

#include <limits>
#include <vector>

namespace kv {

namespace {

// How long to wait for another copy of the game that is writing.
constexpr int kBusyMsecs = 250;
// Rows are read once, at start-up; a large cache would only hold on to thumbnails.
constexpr const char* kSmallCache = "PRAGMA cache_size = -256";
constexpr const char* kTable = "CREATE TABLE IF NOT EXISTS entry (member TEXT NOT NULL,"
                               " key BLOB NOT NULL, value BLOB NOT NULL, UNIQUE (member, key))";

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

    void bind(int index, sqlite3_int64 number) { sqlite3_bind_int64(statement_, index, number); }
    void reset() { sqlite3_reset(statement_); }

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
    sqlite3_int64 number(int index) const { return sqlite3_column_int64(statement_, index); }

private:
    const StoreFile& file_;
    sqlite3_stmt* statement_ = nullptr;
};

StoreFile::StoreFile(const QString& path, Access access)
    : path_(path), access_(access), database_(nullptr, sqlite3_close) {
    // Where the disk takes nothing, the new file of a rebuild is the store until it can be put in
    // place.
    if (access == Access::Read && QFileInfo::exists(rebuiltStore(path)))
        path_ = rebuiltStore(path);
    const QFileInfo file(path_);
    if (file.exists() && !(file.isFile() && file.isReadable()))
        throw Damaged(path_ + u": unreadable"_s, Error::Kind::Io);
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
            if (QFileInfo(path_ + u"-wal"_s).size() > 0)
                throw;
            openToRead("immutable=1");
        }
        return;
    }
    QDir().mkpath(file.path());
    // A new file that was not finished is nothing; one that was, replaces the old.
    removeStore(buildingStore(path));
    if (QFileInfo::exists(rebuiltStore(path)))
        movedAside_ = finishRebuild(path);
    openToWrite("PRAGMA journal_mode = WAL");
}

StoreFile::StoreFile(const QString& path, Fresh)
    : path_(path), access_(Access::Write), database_(nullptr, sqlite3_close) {
    // A rollback journal is gone when a commit returns, so that the file is then whole on its own:
    // a log left beside it, as when the disk fills as it closes, would not move with it.
    openToWrite("PRAGMA journal_mode = DELETE");
}

void StoreFile::openToWrite(const char* journal) {
    sqlite3* database = nullptr;
    const int result = sqlite3_open(QFile::encodeName(path_).constData(), &database);
    database_.reset(database);
    check(result);
    sqlite3_busy_timeout(database, kBusyMsecs);
    execute(kSmallCache);
    execute(journal);
    execute("PRAGMA synchronous = NORMAL");
    execute(kTable);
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
    Statement rows(*this, "SELECT rowid, member, key, value FROM entry WHERE rowid >= ?1"
                          " ORDER BY rowid");
    Statement first(*this, "SELECT rowid FROM entry WHERE rowid >= ?1 ORDER BY rowid LIMIT 1");
    // Whether the rows from `from` on begin on a page that reads; and if so, where.
    const auto firstFrom = [&](sqlite3_int64 from) -> std::optional<std::optional<sqlite3_int64>> {
        first.reset();
        first.bind(1, from);
        try {
            if (!first.step())
                return std::optional<sqlite3_int64>();
            return first.number(0);
        } catch (const Damaged&) {
            return std::nullopt;
        }
    };
    constexpr sqlite3_int64 kLast = std::numeric_limits<sqlite3_int64>::max();
    sqlite3_int64 from = std::numeric_limits<sqlite3_int64>::min();
    for (;;) {
        rows.reset();
        rows.bind(1, from);
        try {
            while (rows.step()) {
                from = rows.number(0);
                visit({QString::fromUtf8(rows.column(1)), rows.column(2), rows.column(3)});
                if (from == kLast)
                    return;
                ++from;
            }
            return;
        } catch (const Damaged&) {
        }
        // The rows from `from` on lie on a damaged page. The table's pages hold ranges of row
        // numbers, so the next page that reads is found by trying ever further numbers, and then
        // the first of them that reads.
        // SQLite numbers rows from 1.
        const sqlite3_int64 failed = std::max<sqlite3_int64>(from, 0);
        sqlite3_int64 step = 1;
        std::optional<sqlite3_int64> next;
        for (;; step *= 2) {
            if (failed > kLast - step)
                return;
            if (const auto found = firstFrom(failed + step)) {
                next = *found;
                break;
            }
            if (step > kLast / 2)
                return;
        }
        sqlite3_int64 reads = failed + step;
        sqlite3_int64 fails = failed + step / 2;
        while (reads - fails > 1) {
            const sqlite3_int64 middle = fails + (reads - fails) / 2;
            if (const auto found = firstFrom(middle)) {
                reads = middle;
                next = *found;
            } else {
                fails = middle;
            }
        }
        if (!next)
            return;
        from = *next;
    }
}

std::optional<QString> StoreFile::findDamage() {
    if (!hasEntries_)
        return std::nullopt;
    try {
        Statement check(*this, "PRAGMA quick_check(1)");
        const QByteArray found = check.step() ? check.column(0) : QByteArray();
        if (found == "ok")
            return std::nullopt;
        return QString::fromUtf8(found).split(u'\n').last();
    } catch (const Damaged& damage) {
        return damage.message();
    } catch (const Error&) {
        // A busy file says nothing against its pages.
        return std::nullopt;
    }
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

QString StoreFile::rebuild() {
    std::vector<Row> rows;
    read([&](const Row& row) { rows.push_back(row); });
    const QString fresh = buildingStore(path_);
    removeStore(fresh);
    try {
        StoreFile(fresh, Fresh()).write(rows, true);
        markRebuilt(path_);
    } catch (const Error&) {
        removeStore(fresh);
        throw;
    }
    // The damaged file is kept as it is, its log beside it.
    sqlite3_db_config(database_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    database_.reset();
    try {
        return finishRebuild(path_);
    } catch (const Error&) {
        // The next opening finishes the job; until then the old file serves.
        openToWrite("PRAGMA journal_mode = WAL");
        throw;
    }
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
