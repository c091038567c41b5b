#pragma once

// What an archive from elsewhere says it holds, judged from its own directory before a byte of it
// is unpacked. A directory can lie: a few kilobytes can name the same compressed run hundreds of
// times, or claim sizes that no disk has room for. Those are refused here, where refusing costs
// nothing; what the entries really inflate to is checked against these figures while unpacking.
//
// An archive can also be read two ways: it may hold several end records, or a 64-bit record that
// points elsewhere than the 32-bit one. So what was judged is what is unpacked: ZipEntryStream
// reads an entry of the listing from the very bytes the listing names, and from nothing else.

#include "core/Text.h"

#include <cstdint>
#include <memory>
#include <vector>

struct z_stream_s;

namespace kv {

struct ZipListing {
    struct Entry {
        QString name;       // the archive's own words: check it before using it as a path
        std::uint64_t size; // uncompressed, as the directory declares it
        std::uint64_t compressed = 0;
        std::uint64_t data = 0; // where the compressed bytes begin in the archive
        std::uint32_t crc = 0;
        std::uint16_t method = 0; // stored or deflated, the only ones listed
    };

    std::vector<Entry> entries; // in the directory's order, as the archive's readers number them
    std::uint64_t total = 0;    // of the declared sizes; never more than the limit given
};

// Fails with an Error of the I/O kind when the directory is damaged, when entries share bytes of
// the archive, when a local header disagrees with the directory, when an entry is enciphered or
// packed some other way than stored or deflated, or when the declared sizes add up to more than
// `limit`.
ZipListing listZip(QByteArrayView archive, std::uint64_t limit);

// One listed entry a block at a time, so that unpacking it takes no more memory than a block,
// however large it is. It fails as soon as the entry yields more than the listing declares, and at
// its end when it yields less or its checksum is not the listed one.
class ZipEntryStream {
public:
    // `archive` must be the one that `entry` was listed from.
    ZipEntryStream(std::shared_ptr<const QByteArray> archive, ZipListing::Entry entry);
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;
    ~ZipEntryStream();

    // The next `most` bytes or fewer; empty once the entry is over.
    QByteArray next(qsizetype most);

private:
    std::shared_ptr<const QByteArray> archive_;
    ZipListing::Entry entry_;
    std::unique_ptr<z_stream_s> inflater_; // for a deflated entry
    std::uint64_t taken_ = 0;              // of the compressed bytes
    std::uint64_t yielded_ = 0;
    std::uint32_t crc_ = 0;
    bool ended_ = false;
};

// The message for a directory that cannot be read as it stands.
QString damagedZipDirectory();

// The message for an entry whose data cannot be read as the listing says.
QString unreadableZipEntry(const QString& name);

// The message for an archive that would unpack to `total` bytes where only `room` are allowed,
// `what` saying what sets that bound.
QString tooLargeToUnpack(std::uint64_t total, std::uint64_t room, const QString& what);

} // namespace kv
