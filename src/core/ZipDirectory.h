#pragma once

// What an archive from elsewhere says it holds, judged from its own directory before a byte of it
// is unpacked. A directory can lie: a few kilobytes can name the same compressed run hundreds of
// times, or claim sizes that no disk has room for. Those are refused here, where refusing costs
// nothing; what the entries really inflate to is checked against these figures while unpacking.

#include "core/Text.h"

#include <cstdint>
#include <vector>

namespace kv {

struct ZipListing {
    struct Entry {
        QString name;       // the archive's own words: check it before using it as a path
        std::uint64_t size; // uncompressed, as the directory declares it
    };

    std::vector<Entry> entries; // in the directory's order, as the archive's readers number them
    std::uint64_t total = 0;    // of the declared sizes; never more than the limit given
};

// Fails with an Error of the I/O kind when the directory is damaged, when entries share bytes of
// the archive, when a local header disagrees with the directory, or when the declared sizes add up
// to more than `limit`.
ZipListing listZip(QByteArrayView archive, std::uint64_t limit);

// The message for a directory that cannot be read as it stands.
QString damagedZipDirectory();

// The message for an archive that would unpack to `total` bytes where only `room` are allowed,
// `what` saying what sets that bound.
QString tooLargeToUnpack(std::uint64_t total, std::uint64_t room, const QString& what);

} // namespace kv
