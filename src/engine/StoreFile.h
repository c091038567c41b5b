#pragma once

// The store on disk: an SQLite database with one row for each key of each member. Its write-ahead
// log makes a small change cost a small write, and lets no crash leave half a change behind.

#include "core/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>

struct sqlite3;

namespace kv {

class StoreFile {
public:
    // The file is there but is no store that we can read. Any other failure is a plain Error.
    struct Damaged : Error {
        using Error::Error;
    };

    struct Row {
        QString member;
        QByteArray key;                  // as stored: see keyOf()
        std::optional<QByteArray> value; // nothing deletes the row
    };

    enum class Access { Write, Read };

    // For writing, creates the file if there is none. For reading only, a file that is not there
    // reads as empty. A store kept in its write-ahead mode is read from the file alone where its
    // log cannot be made, as on a full disk, unless the log holds changes: then it fails.
    explicit StoreFile(const QString& path, Access access = Access::Write);

    bool isWritable() const { return access_ == Access::Write; }

    // Keys are stored as blobs of UTF-16, since a script can make a name that is not valid Unicode.
    static QByteArray keyOf(const QString& name);
    // Nothing for a blob that is no whole number of characters, which no name can be.
    static std::optional<QString> nameOf(const QByteArray& key);

    // In the order in which the keys were first written.
    void read(const std::function<void(const Row&)>& visit);
    // All or nothing, and only for writing. Survives the death of the process at once; with
    // `durably`, of the machine too.
    void write(std::span<const Row> rows, bool durably);

    // Renames the file, with its log, to a name not yet taken, and returns that.
    static QString moveAside(const QString& path);

private:
    class Statement;

    void openToRead(const QByteArray& parameter);
    void execute(const char* sql);
    void check(int result) const;

    QString path_;
    Access access_;
    bool hasEntries_ = true;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> database_;
};

} // namespace kv
