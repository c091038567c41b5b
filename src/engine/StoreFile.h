#pragma once

// The store on disk: an SQLite database with one row for each key of each member. Its write-ahead
// log makes a small change cost a small write, and lets no crash leave half a change behind.
//
// A file that is damaged in part still gives every row that SQLite can reach; a rebuild copies
// those into a new file, so that a damaged index or free list does not stop all writing for good.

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

    // For writing, creates the file if there is none, and first completes a rebuild that was cut
    // short. For reading only, a file that is not there reads as empty. A store kept in its
    // write-ahead mode is read from the file alone where its log cannot be made, as on a full disk,
    // unless the log holds changes: then it fails.
    explicit StoreFile(const QString& path, Access access = Access::Write);

    bool isWritable() const { return access_ == Access::Write; }
    // Where the opening, completing a rebuild that was cut short, moved the damaged file; else
    // empty.
    const QString& movedAside() const { return movedAside_; }

    // Keys are stored as blobs of UTF-16, since a script can make a name that is not valid Unicode.
    static QByteArray keyOf(const QString& name);
    // Nothing for a blob that is no whole number of characters, which no name can be.
    static std::optional<QString> nameOf(const QByteArray& key);

    // In the order in which the keys were first written, skipping what lies on damaged pages.
    void read(const std::function<void(const Row&)>& visit);
    // What SQLite finds wrong with the pages of the file, if anything. Costs a reading of the file.
    std::optional<QString> findDamage();
    // All or nothing, and only for writing. Survives the death of the process at once; with
    // `durably`, of the machine too.
    void write(std::span<const Row> rows, bool durably);
    // Replaces the file with a new one that holds every row that read() gives, and returns where
    // the old one was moved. A kill at any moment leaves the old file or the new one in place,
    // whole. When this returns, this is closed: the new file is to be opened anew.
    QString rebuild();

private:
    class Statement;
    struct Fresh {};

    // For the new file of a rebuild.
    StoreFile(const QString& path, Fresh);
    void openToWrite(const char* journal);
    void openToRead(const QByteArray& parameter);
    void execute(const char* sql);
    void check(int result) const;

    QString path_;
    Access access_;
    bool hasEntries_ = true;
    QString movedAside_;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> database_;
};

} // namespace kv
