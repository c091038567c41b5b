/*
 * Compresses and expands whole byte arrays in memory through zlib and liblzma. Each path opens a
 * stream, ties its release to the scope and hands pump() a function that runs the library once and
 * reduces its status to a Step. pump() offers the input in one piece and enlarges the output until
 * the stream ends. A stream that cannot be opened is reported as std::bad_alloc, a failing one as
 * an Error.
 */
#include "core/Compression.h"

#include "core/Error.h"

#include <QScopeGuard>
#include <QtEndian>

#define ZLIB_CONST
#include <lzma.h>
#include <zlib.h>

#include <algorithm>

namespace kv {

namespace {

constexpr qsizetype kFirstBlock = 4096;
constexpr qsizetype kLargestBlock = 1 << 30; // zlib counts in 32 bits
// One below the maximum, so that limit + 1 in pump() cannot overflow.
constexpr qsizetype kNoLimit = std::numeric_limits<qsizetype>::max() - 1;
constexpr int kZlibMemoryLevel = 8;
constexpr int kLzmaSizeOffset = 5;
// A stream whose decoder would need more than these 128 MiB fails like a damaged one.
constexpr std::uint64_t kLzmaMemoryLimit = 128 << 20;

enum class Step { More, End, Failed };

[[noreturn]] void failDamaged() {
    throw Error(u"圧縮データが壊れています"_s, Error::Kind::Io);
}

// Runs `step` until the stream ends. The two libraries name the fields of their streams alike.
template <typename Stream, typename Code>
QByteArray pump(Stream& stream, QByteArrayView input, qsizetype limit, Code step) {
    if (input.size() > std::numeric_limits<std::int32_t>::max())
        throw Error(u"データが大きすぎます"_s, Error::Kind::Range);
    stream.next_in = reinterpret_cast<const std::uint8_t*>(input.data());
    stream.avail_in = std::uint32_t(input.size());
    QByteArray output;
    for (Step result = Step::More; result != Step::End;) {
        const qsizetype used = output.size();
        // The buffer doubles: 4096 bytes, then 8192, then 16384. The one byte beyond the limit
        // shows an overrun, and it leaves room for a stream of exactly `limit` bytes to report its
        // end.
        const qsizetype room =
            std::min(std::clamp(used, kFirstBlock, kLargestBlock), limit + 1 - used);
        output.resize(used + room);
        // Set anew on each pass, because resize() may have moved the buffer.
        stream.next_out = reinterpret_cast<std::uint8_t*>(output.data() + used);
        stream.avail_out = std::uint32_t(room);
        result = step();
        // Drops the part not filled, so that the size is again the count of real bytes.
        output.chop(qsizetype(stream.avail_out));
        if (result == Step::Failed)
            failDamaged();
        if (output.size() > limit)
            throw Error(u"圧縮データの展開結果が大きすぎます"_s, Error::Kind::Range);
    }
    output.squeeze();
    return output;
}

Step zlibStep(int status) {
    // Z_BUF_ERROR counts as a failure, which is how truncated input is noticed: with nothing left
    // to read, a call makes no progress.
    return status == Z_STREAM_END ? Step::End : status == Z_OK ? Step::More : Step::Failed;
}

int windowBits(Compression kind) {
    // A negative size is zlib's way of asking for raw deflate data.
    return kind == Compression::Zlib ? MAX_WBITS : -MAX_WBITS;
}

QByteArray pumpLzma(lzma_stream& stream, lzma_ret opened, QByteArrayView input, qsizetype limit) {
    // Set before the check, so that the stream is released even when opening it failed.
    const auto release = qScopeGuard([&] { lzma_end(&stream); });
    if (opened != LZMA_OK)
        throw std::bad_alloc();
    return pump(stream, input, limit, [&] {
        const lzma_ret status = lzma_code(&stream, LZMA_FINISH);
        return status == LZMA_STREAM_END ? Step::End
               : status == LZMA_OK       ? Step::More
                                         : Step::Failed;
    });
}

QByteArray compressLzma(QByteArrayView bytes) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT);
    // A dictionary larger than the input gains nothing and costs memory: 100000 bytes of input get
    // one of 100000 bytes, not the preset's size.
    options.dict_size =
        std::uint32_t(std::clamp<qsizetype>(bytes.size(), LZMA_DICT_SIZE_MIN, options.dict_size));
    lzma_stream stream{};
    QByteArray result = pumpLzma(stream, lzma_alone_encoder(&stream, &options), bytes, kNoLimit);
    // The encoder leaves the size unknown, which not every reader accepts.
    qToLittleEndian<quint64>(bytes.size(), result.data() + kLzmaSizeOffset);
    return result;
}

} // namespace

QByteArray compress(QByteArrayView bytes, Compression kind) {
    if (kind == Compression::Lzma)
        return compressLzma(bytes);
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits(kind), kZlibMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    const auto release = qScopeGuard([&] { deflateEnd(&stream); });
    return pump(stream, bytes, kNoLimit, [&] { return zlibStep(deflate(&stream, Z_FINISH)); });
}

QByteArray uncompress(QByteArrayView bytes, Compression kind, qsizetype limit) {
    // A negative limit becomes 0, which lets only empty output through.
    limit = std::clamp<qsizetype>(limit, 0, kNoLimit);
    if (kind == Compression::Lzma) {
        lzma_stream stream{};
        return pumpLzma(stream, lzma_alone_decoder(&stream, kLzmaMemoryLimit), bytes, limit);
    }
    z_stream stream{};
    if (inflateInit2(&stream, windowBits(kind)) != Z_OK)
        throw std::bad_alloc();
    const auto release = qScopeGuard([&] { inflateEnd(&stream); });
    return pump(stream, bytes, limit, [&] { return zlibStep(inflate(&stream, Z_NO_FLUSH)); });
}

} // namespace kv
