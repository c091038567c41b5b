#pragma once

// ZIP archives: packs and play data. Every failure is an Error of the I/O kind. A download is
// unpacked from its own judged listing instead (ZipDirectory.h).

#include "core/Compression.h"
#include "core/Text.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

struct zip;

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
    QByteArray bytes_;
    std::unique_ptr<zip, void (*)(zip*)> archive_;
    mutable std::mutex mutex_;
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
