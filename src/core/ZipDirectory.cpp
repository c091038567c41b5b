/*
 * Parses an archive's directory by hand and inflates nothing. listZip finds the end record, walks
 * the central records, checks each against its local header and gathers a listing entry and a span
 * of bytes for it; overlaps are looked for once all spans are known. Every read goes through a
 * bounds-checked cursor or a search kept within the archive, and each failed check throws, so a
 * caller gets a full listing or none.
 */
#include "core/ZipDirectory.h"

#include "core/Error.h"

#include <QtEndian>

#include <algorithm>
#include <optional>

namespace kv {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kLocator64Signature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr qsizetype kEndSize = 22;
constexpr qsizetype kLocator64Size = 20;
constexpr qsizetype kLongestComment = 0xffff;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kEnciphered = 1 << 0;
constexpr std::uint16_t kSizesFollowData = 1 << 3; // the local header leaves them out
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint32_t kIn64 = 0xffffffff;
constexpr std::uint16_t kIn64Short = 0xffff;
constexpr double kBytesInMB = 1'000'000;

[[noreturn]] void failDamaged() {
    throw Error(damagedZipDirectory(), Error::Kind::Io);
}

// Little-endian fields from a stretch of the archive; reading past its end means damage.
class Fields {
public:
    // A start right at the end is allowed and leaves nothing to read. A length beyond the end is
    // cut, not refused, so the failure comes with the first read that needs the bytes. Offsets are
    // compared unsigned, before the cast, so a huge one cannot turn negative.
    Fields(QByteArrayView archive, std::uint64_t at, std::uint64_t length = ~std::uint64_t(0)) {
        if (at > std::uint64_t(archive.size()))
            failDamaged();
        bytes_ = archive.sliced(qsizetype(at));
        if (length < std::uint64_t(bytes_.size()))
            bytes_.truncate(qsizetype(length));
    }

    template <typename T>
    T take() {
        return qFromLittleEndian<T>(bytes(sizeof(T)).data());
    }
    QByteArrayView bytes(qsizetype count) {
        if (count > bytes_.size() - position_)
            failDamaged();
        position_ += count;
        return bytes_.sliced(position_ - count, count);
    }
    void skip(qsizetype count) { bytes(count); }
    qsizetype position() const { return position_; }

private:
    QByteArrayView bytes_;
    qsizetype position_ = 0;
};

struct Directory {
    std::uint64_t count = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

Directory findDirectory(QByteArrayView archive) {
    // Up to 65,535 bytes of comment may follow the end record, so the search runs backwards and
    // the last signature wins. In 100,000 bytes it covers positions 99,978 down to 34,443. Under
    // 22 bytes `end` starts negative and the loop does not run.
    const qsizetype earliest = std::max<qsizetype>(0, archive.size() - kEndSize - kLongestComment);
    qsizetype end = archive.size() - kEndSize;
    while (end >= earliest &&
           qFromLittleEndian<std::uint32_t>(archive.data() + end) != kEndSignature)
        --end;
    if (end < earliest)
        failDamaged();
    Fields record(archive, end + 4);
    const std::uint16_t disk = record.take<std::uint16_t>();
    const std::uint16_t directoryDisk = record.take<std::uint16_t>();
    record.skip(2);
    Directory directory;
    directory.count = record.take<std::uint16_t>();
    directory.size = record.take<std::uint32_t>();
    directory.offset = record.take<std::uint32_t>();
    if (disk != 0 || directoryDisk != 0)
        failDamaged();
    // One full field is enough to need the 64-bit record, so a count of exactly 65,535 does. When
    // none is full, a 64-bit record is not looked at.
    if (directory.count != kIn64Short && directory.size != kIn64 && directory.offset != kIn64)
        return directory;
    if (end < kLocator64Size)
        failDamaged();
    // The locator lies directly before the end record and says where the 64-bit record begins.
    Fields locator(archive, end - kLocator64Size);
    if (locator.take<std::uint32_t>() != kLocator64Signature)
        failDamaged();
    locator.skip(4);
    Fields record64(archive, locator.take<std::uint64_t>());
    if (record64.take<std::uint32_t>() != kEnd64Signature)
        failDamaged();
    // Passes over the record's size, two versions, two disk numbers and the count for this disk.
    // The three values that follow replace all three read before, not just the full ones.
    record64.skip(8 + 2 + 2 + 4 + 4 + 8);
    directory.count = record64.take<std::uint64_t>();
    directory.size = record64.take<std::uint64_t>();
    directory.offset = record64.take<std::uint64_t>();
    return directory;
}

struct Sizes {
    std::uint32_t crc = 0;
    std::uint64_t compressed = 0;
    std::uint64_t uncompressed = 0;
    std::uint64_t offset = 0; // of the local header; the directory's alone
};

// Where a 32-bit field is full, its value is in the extra field, in the order of the fields.
void readZip64(QByteArrayView extra, Sizes& sizes, bool hasOffset) {
    // Some tools pad the extra field with zeros, so what is left over is no damage.
    for (Fields fields(extra, 0); extra.size() - fields.position() >= 4;) {
        const auto tag = fields.take<std::uint16_t>();
        const auto length = fields.take<std::uint16_t>();
        if (length > extra.size() - fields.position())
            return;
        // This cursor covers one block alone: with both sizes full but only 8 bytes here, the
        // second take fails instead of running into the next block.
        Fields data(fields.bytes(length), 0);
        if (tag != kZip64Extra)
            continue;
        for (std::uint64_t* field : {&sizes.uncompressed, &sizes.compressed})
            if (*field == kIn64)
                *field = data.take<std::uint64_t>();
        if (hasOffset && sizes.offset == kIn64)
            sizes.offset = data.take<std::uint64_t>();
        return;
    }
}

struct Record {
    QByteArrayView name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    Sizes sizes;
};

// Leaves the cursor just past this record, so repeated calls walk the directory. The offset has to
// be read before the extra field, which replaces it when it is full.
Record readCentral(Fields& fields) {
    if (fields.take<std::uint32_t>() != kCentralSignature)
        failDamaged();
    fields.skip(4);
    Record record;
    record.flags = fields.take<std::uint16_t>();
    record.method = fields.take<std::uint16_t>();
    fields.skip(4);
    record.sizes.crc = fields.take<std::uint32_t>();
    record.sizes.compressed = fields.take<std::uint32_t>();
    record.sizes.uncompressed = fields.take<std::uint32_t>();
    const auto nameLength = fields.take<std::uint16_t>();
    const auto extraLength = fields.take<std::uint16_t>();
    const auto commentLength = fields.take<std::uint16_t>();
    fields.skip(2 + 2 + 4);
    record.sizes.offset = fields.take<std::uint32_t>();
    record.name = fields.bytes(nameLength);
    readZip64(fields.bytes(extraLength), record.sizes, true);
    fields.skip(commentLength);
    return record;
}

// Returns where the entry's compressed data begins.
std::uint64_t checkLocal(QByteArrayView archive, const Record& listed) {
    Fields fields(archive, listed.sizes.offset);
    const auto disagree = [&] {
        throw Error(u"ZIP書庫の項目【%1】の見出しが目録と食い違っています"_s.arg(
                        QString::fromUtf8(listed.name)),
                    Error::Kind::Io);
    };
    if (fields.take<std::uint32_t>() != kLocalSignature)
        disagree();
    fields.skip(2);
    Record local;
    local.flags = fields.take<std::uint16_t>();
    local.method = fields.take<std::uint16_t>();
    fields.skip(4);
    local.sizes.crc = fields.take<std::uint32_t>();
    local.sizes.compressed = fields.take<std::uint32_t>();
    local.sizes.uncompressed = fields.take<std::uint32_t>();
    const auto nameLength = fields.take<std::uint16_t>();
    const auto extraLength = fields.take<std::uint16_t>();
    local.name = fields.bytes(nameLength);
    readZip64(fields.bytes(extraLength), local.sizes, false);
    const auto& [crc, compressed, uncompressed, offset] = listed.sizes;
    // Names are compared as raw bytes. When the flag says that the sizes follow the data, the
    // local sizes and checksum are not compared and the directory's stand.
    if (local.name != listed.name || local.method != listed.method ||
        (local.flags & kSizesFollowData) != (listed.flags & kSizesFollowData) ||
        (!(listed.flags & kSizesFollowData) &&
         (local.sizes.crc != crc || local.sizes.compressed != compressed ||
          local.sizes.uncompressed != uncompressed)))
        disagree();
    // The local header's own name and extra lengths count here, since its extra field may differ
    // from the directory's. An offset of 1,000 with a 5-byte name and no extra field gives 1,000 +
    // 30 + 5 = 1,035.
    return listed.sizes.offset + std::uint64_t(fields.position());
}

// The half-open range from an entry's local header to the end of its compressed data. `entry` is
// its index in the listing, which still finds the name after sorting.
struct Span {
    std::uint64_t begin;
    std::uint64_t end;
    std::size_t entry;
};

void refuseOverlaps(std::vector<Span> spans, const ZipListing& listing) {
    std::ranges::sort(spans, {}, &Span::begin);
    std::optional<Span> furthest;
    for (const Span& span : spans) {
        // Neighbours may touch: 0 to 40 and 40 to 90 pass, but a span beginning at 60 then starts
        // before 90 and is refused.
        if (furthest && span.begin < furthest->end)
            throw Error(
                u"ZIP書庫の項目【%1】と【%2】が重なっています"_s.arg(
                    listing.entries[furthest->entry].name, listing.entries[span.entry].name),
                Error::Kind::Io);
        if (!furthest || span.end > furthest->end)
            furthest = span;
    }
}

} // namespace

ZipListing listZip(QByteArrayView archive, std::uint64_t limit) {
    const Directory directory = findDirectory(archive);
    Fields fields(archive, directory.offset, directory.size);
    ZipListing listing;
    std::vector<Span> spans;
    // The count is only a claim, so nothing is reserved for it. Each record takes at least 46
    // bytes of the directory, so a count set too high runs out of bytes and fails.
    for (std::uint64_t i = 0; i < directory.count; ++i) {
        const Record record = readCentral(fields);
        // With the directory at 1,000 and 300 compressed bytes, the data may begin at 700 at the
        // latest. Testing the length first keeps that subtraction from wrapping.
        const std::uint64_t data = checkLocal(archive, record);
        // Compressed data runs up to the directory at most, which also bounds the sum below.
        if (record.sizes.compressed > directory.offset ||
            data > directory.offset - record.sizes.compressed ||
            (record.method == kStored && record.sizes.compressed != record.sizes.uncompressed))
            failDamaged();
        const QString name = QString::fromUtf8(record.name);
        if ((record.flags & kEnciphered) ||
            (record.method != kStored && record.method != kDeflated))
            throw Error(u"ZIP書庫の項目【%1】は展開できない形式です"_s.arg(name), Error::Kind::Io);
        listing.entries.push_back({name, record.sizes.uncompressed, record.sizes.compressed, data,
                                   record.sizes.crc, record.method});
        // The total never exceeds the limit, so the subtraction cannot wrap: with a limit of 100
        // and a total of 60, a size of 40 passes and 41 fails. The sum in the message may wrap;
        // the entry's own size is then the larger and is shown.
        if (record.sizes.uncompressed > limit - listing.total)
            throw Error(tooLargeToUnpack(std::max(record.sizes.uncompressed + listing.total,
                                                  record.sizes.uncompressed),
                                         limit, u"上限"_s),
                        Error::Kind::Io);
        listing.total += record.sizes.uncompressed;
        // Each pass adds one entry and one span, so the span's index is its entry's too.
        spans.push_back({record.sizes.offset, data + record.sizes.compressed, spans.size()});
    }
    refuseOverlaps(std::move(spans), listing);
    return listing;
}

QString damagedZipDirectory() {
    return u"ZIP書庫の目録が壊れています"_s;
}

QString unreadableZipEntry(const QString& name) {
    return u"ZIP書庫の項目【%1】を読めません"_s.arg(name);
}

QString tooLargeToUnpack(std::uint64_t total, std::uint64_t room, const QString& what) {
    const auto mb = [](std::uint64_t bytes) { return QString::number(bytes / kBytesInMB, 'f', 1); };
    return u"ZIP書庫は展開すると%1MBになり、%2（%3MB）を超えます"_s.arg(mb(total), what, mb(room));
}

} // namespace kv
