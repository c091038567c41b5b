/*
 * Yields one listed entry in blocks, copied when stored and inflated by zlib when deflated. The
 * counts of bytes taken and yielded, the checksum and zlib's state carry over from call to call. A
 * caller has to read on until a block comes back empty: only then have the final size and checksum
 * surely been compared.
 */
#include "core/Error.h"
#include "core/ZipDirectory.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace kv {

namespace {

constexpr int kRawDeflate = -MAX_WBITS; // no header and no checksum, as in an archive
constexpr uInt kLargestStep = std::numeric_limits<uInt>::max();

} // namespace

ZipEntryStream::ZipEntryStream(std::shared_ptr<const QByteArray> archive, ZipListing::Entry entry)
    : archive_(std::move(archive)), entry_(std::move(entry)) {
    // Testing the start first keeps the subtraction from wrapping.
    if (entry_.data > std::uint64_t(archive_->size()) ||
        entry_.compressed > std::uint64_t(archive_->size()) - entry_.data)
        throw Error(unreadableZipEntry(entry_.name), Error::Kind::Io);
    if (entry_.method == 0)
        return;
    // make_unique zeroes the struct, and null allocator fields make zlib use its own.
    inflater_ = std::make_unique<z_stream_s>();
    if (inflateInit2(inflater_.get(), kRawDeflate) != Z_OK) {
        inflater_.reset();
        throw std::bad_alloc();
    }
}

ZipEntryStream::~ZipEntryStream() {
    if (inflater_)
        inflateEnd(inflater_.get());
}

QByteArray ZipEntryStream::next(qsizetype most) {
    const QString& name = entry_.name;
    if (ended_)
        return {};
    // Asking for one byte beyond the declared size is enough to catch a lie, and costs no more
    // than that byte.
    const std::uint64_t left = entry_.size - yielded_;
    // With 10 bytes declared, 8 yielded and `most` at 64, `left` is 2 and 3 are wanted; a third
    // byte arriving proves the entry too long. At the largest value, adding one would wrap to
    // zero.
    const auto wanted = qsizetype(std::min<std::uint64_t>(
        std::uint64_t(most), left == std::numeric_limits<std::uint64_t>::max() ? left : left + 1));
    QByteArray bytes(wanted, Qt::Uninitialized);
    qsizetype filled = 0;
    const char* data = archive_->constData() + entry_.data;
    if (!inflater_) {
        filled =
            qsizetype(std::min<std::uint64_t>(std::uint64_t(wanted), entry_.compressed - taken_));
        std::copy_n(data + taken_, filled, bytes.data());
        taken_ += std::uint64_t(filled);
        ended_ = taken_ == entry_.compressed;
    }
    while (inflater_ && filled < wanted && !ended_) {
        z_stream_s& z = *inflater_;
        // The pointers are set anew on each pass because every call fills a new buffer. zlib
        // counts in uInt, so longer stretches take several passes.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + taken_));
        z.avail_in = uInt(std::min<std::uint64_t>(entry_.compressed - taken_, kLargestStep));
        z.next_out = reinterpret_cast<Bytef*>(bytes.data() + filled);
        z.avail_out = uInt(std::min<qsizetype>(wanted - filled, kLargestStep));
        const uInt inBefore = z.avail_in;
        const uInt outBefore = z.avail_out;
        const int result = inflate(&z, Z_NO_FLUSH);
        taken_ += inBefore - z.avail_in;
        filled += qsizetype(outBefore - z.avail_out);
        if (result == Z_STREAM_END)
            ended_ = true;
        // Out of input with the stream not over: the data stops short of its own end.
        else if (result != Z_OK || (inBefore == z.avail_in && outBefore == z.avail_out))
            throw Error(unreadableZipEntry(name), Error::Kind::Io);
    }
    bytes.truncate(filled);
    if (std::uint64_t(filled) > left)
        throw Error(unreadableZipEntry(name) + u"（目録にある大きさを超えます）"_s,
                    Error::Kind::Io);
    yielded_ += std::uint64_t(filled);
    crc_ = std::uint32_t(
        crc32(crc_, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
    // Both end checks come before the return, so a last block that fails them is not handed out,
    // though earlier blocks already have been.
    if (ended_ && yielded_ != entry_.size)
        throw Error(unreadableZipEntry(name) + u"（目録にある大きさに足りません）"_s,
                    Error::Kind::Io);
    if (ended_ && crc_ != entry_.crc)
        throw Error(unreadableZipEntry(name) + u"（チェックサムが合いません）"_s, Error::Kind::Io);
    return bytes;
}

} // namespace kv
