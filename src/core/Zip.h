#pragma once

// ZIP archives: packs, play data and downloads. Every failure is an Error of the I/O kind.

#include "core/Compression.h"
#include "core/Text.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

struct zip;
struct zip_file;

namespace kv {

// Any number of threads may read from one reader at once.
class ZipReader {
public:
    // The file stays open and is read entry by entry, however large it is.
    explicit ZipReader(const QString& path);
    explicit ZipReader(QByteArray bytes);

    // In the archive's order. They are the archive's own words: check them before using as paths.
    QStringList names() const;
    bool has(const QString& name) const;
    // Fails when the entry is absent, damaged or longer than `limit`.
    QByteArray read(const QString& name, qsizetype limit = kDefaultUncompressLimit) const;

private:
    friend class ZipEntryStream;

    QByteArray bytes_;
    std::unique_ptr<zip, void (*)(zip*)> archive_;
    mutable std::mutex mutex_;
};

// One entry a block at a time, so that unpacking it takes no more memory than a block, however
// large it is. A stream is used by one thread at a time.
class ZipEntryStream {
public:
    // `index` counts in the order of names(). Fails when the entry cannot be opened.
    ZipEntryStream(std::shared_ptr<const ZipReader> zip, qsizetype index);
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;
    ~ZipEntryStream();

    // The next `most` bytes or fewer; empty once the entry is over. Fails as soon as the entry
    // yields more than it declares, and at its end when its checksum is wrong.
    QByteArray next(qsizetype most);

private:
    std::shared_ptr<const ZipReader> zip_;
    QString name_;
    zip_file* file_ = nullptr;
    std::uint64_t declared_ = 0;
    std::uint64_t yielded_ = 0;
};

// Makes an archive in memory, as a Unix system would: names in UTF-8, entries deflated unless
// empty.
class ZipWriter {
public:
    explicit ZipWriter(QDateTime modified = {}) : modified_(std::move(modified)) {}

    // A name ending in "/" is a folder. Adding a name again replaces the entry.
    void add(const QString& name, QByteArray bytes);
    QByteArray finish() const;

private:
    QDateTime modified_;
    std::vector<std::pair<QByteArray, QByteArray>> entries_;
};

} // namespace kv
