/*
 * Makes sounds of Ogg Vorbis files and of stored float samples. getSound checks the pages, counts
 * the frames with a short-lived reader, and gives Sound a factory that opens a new VorbisReader
 * over the same bytes. In a reader, MemoryFile feeds the Vorbis library, decodeBlock fills block_,
 * and read scales and repeats its frames. getOggoSound takes a leading kind and the samples behind
 * it, compressed or plain.
 */
#include "assets/OggLib.h"

#include "core/ByteStream.h"
#include "core/Compression.h"
#include "core/Error.h"
#include "runtime/audio/MemoryFile.h"

#include <QScopeGuard>
#include <QtEndian>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <array>
#include <bit>
#include <cmath>

namespace kv::OggLib {

namespace {

static_assert(std::endian::native == std::endian::little, "samples are used as they are stored");

constexpr float kFullScale = 32767;
constexpr std::size_t kBlockSamples = 4096;

void check(bool succeeded) {
    if (!succeeded)
        throw Raised(u"Bad audio format"_s);
}

// A long sound is not decoded until it plays, so its checksums are all that can tell of damage in
// time. Whatever follows the last page, such as a tagger's note, is let be.
void checkPages(const QByteArray& ogg) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The checks below throw, and the sync state has to be released then too.
    const auto release = qScopeGuard([&] { ogg_sync_clear(&sync); });
    char* const buffer = ogg_sync_buffer(&sync, ogg.size());
    check(buffer != nullptr);
    std::ranges::copy(ogg, buffer);
    ogg_sync_wrote(&sync, ogg.size());
    qsizetype at = ogg.indexOf("OggS");
    ogg_page page;
    // A positive step is the length of a whole page with a good checksum; a negative one counts
    // bytes skipped, and is not added. With three pages of 4000 bytes and the second damaged, at
    // ends at 8000, where the third page's mark is still found, and the check fails.
    for (long step; (step = ogg_sync_pageseek(&sync, &page)) != 0;)
        at += std::max(step, 0L);
    check(at >= 0 && ogg.indexOf("OggS", at) < 0);
}

// The lower rates are raised by repeating each frame.
class VorbisReader final : public SoundReader {
public:
    explicit VorbisReader(const QByteArray& ogg) : file_(ogg) {
        // There is no close function, since file_ belongs to the reader. The position is told by
        // seeking zero bytes from where the file stands.
        const ov_callbacks callbacks{
            [](void* out, std::size_t size, std::size_t count, void* file) {
                errno = 0; // which the decoder looks at to tell the end from a failure
                return std::size_t(static_cast<MemoryFile*>(file)->read(out, size * count));
            },
            [](void* file, ogg_int64_t offset, int whence) {
                return static_cast<MemoryFile*>(file)->seek(offset, whence) < 0 ? -1 : 0;
            },
            nullptr,
            [](void* file) { return long(static_cast<MemoryFile*>(file)->seek(0, SEEK_CUR)); }};
        check(ov_open_callbacks(&file_, &vorbis_, nullptr, 0, callbacks) == 0);
        // Takes charge only after a successful open; from here on ov_clear runs even if a check
        // below throws.
        opened_.reset(&vorbis_);

        const vorbis_info& first = *ov_info(&vorbis_, 0);
        if (first.rate != 44100 && first.rate != 22050 && first.rate != 11025)
            throw Raised(u"Bad sample rate:%1"_s.arg(first.rate));
        check(first.channels <= 2);
        // A file may chain several streams, but channels_ and repeats_ are set once, so all must
        // agree with the first.
        for (int link = 1; link < ov_streams(&vorbis_); ++link)
            check(ov_info(&vorbis_, link)->rate == first.rate &&
                  ov_info(&vorbis_, link)->channels == first.channels);
        channels_ = first.channels;
        repeats_ = kSampleRate / first.rate;
    }

    qint64 countFrames() {
        const qint64 count = ov_pcm_total(&vorbis_, -1);
        // A failure shows as a negative count. The limit applies to the file's own frames, and the
        // product is made in 64 bits.
        check(count >= 0 && count <= std::numeric_limits<std::int32_t>::max());
        return count * qint64(repeats_);
    }

    std::size_t read(std::span<AudioFrame> out) override {
        for (std::size_t i = 0; i < out.size(); ++i, ++next_) {
            // next_ counts repeated frames within the block, so it is compared with decoded_ times
            // repeats_. A short return means that the sound has ended.
            if (next_ >= decoded_ * repeats_ && !decodeBlock())
                return i;
            // With two channels and repeats_ at 2, next_ = 5 is the file's frame 2, which starts
            // at block_[4].
            const std::int16_t* const frame = &block_[next_ / repeats_ * channels_];
            // In mono, channels_ - 1 is 0 and both sides get the same sample.
            out[i] = {frame[0] / kFullScale, frame[channels_ - 1] / kFullScale};
        }
        return out.size();
    }

    void seek(qint64 frame) override {
        check(ov_pcm_seek(&vorbis_, frame / qint64(repeats_)) == 0);
        // An empty block makes the next read decode. With repeats_ at 2, frame 7 seeks to the
        // file's frame 3 and leaves next_ at 1, its second repeat.
        decoded_ = 0;
        next_ = frame % repeats_;
    }

private:
    bool decodeBlock() {
        long bytes = OV_HOLE;
        // A hole is a gap in the data, not the end, so reading is tried again.
        while (bytes == OV_HOLE)
            bytes = ov_read(&vorbis_, reinterpret_cast<char*>(block_.data()), sizeof block_, false,
                            sizeof block_[0], true, nullptr);
        check(bytes >= 0);
        // Must come before decoded_ changes, since it takes off the length of the old block. After
        // a seek that is 0, and the remainder in next_ survives.
        next_ -= decoded_ * repeats_;
        // From bytes to frames: 4096 bytes in stereo are 2048 samples, or 1024 frames.
        decoded_ = bytes / sizeof block_[0] / channels_;
        return decoded_ > 0;
    }

    MemoryFile file_;
    OggVorbis_File vorbis_;
    // Declared after file_ and vorbis_, so it is destroyed first and ov_clear still finds both.
    std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> opened_{nullptr, ov_clear};
    std::size_t channels_ = 0, repeats_ = 0;
    std::array<std::int16_t, kBlockSamples> block_;
    std::size_t decoded_ = 0; // the file's frames in the block
    std::size_t next_ = 0;    // counted in our frames
};

std::optional<Compression> compressionOf(Kind kind) {
    switch (kind) {
    case Kind::Zlib:
        return Compression::Zlib;
    case Kind::Deflate:
        return Compression::Deflate;
    case Kind::Lzma:
        return Compression::Lzma;
    default:
        return std::nullopt;
    }
}

} // namespace

SoundPtr getSound(const QByteArray& ogg, QByteArray* out, Kind kind) {
    checkPages(ogg);
    // The factory keeps its own QByteArray, so the bytes last as long as the sound may ask for
    // readers.
    SoundPtr sound = Sound::fromDecoder(VorbisReader(ogg).countFrames(),
                                        [ogg] { return std::make_unique<VorbisReader>(ogg); });
    if (out) {
        const std::optional<Compression> compression = compressionOf(kind);
        // Appends, so whatever the caller's buffer already held stays in front.
        out->append(reinterpret_cast<const char*>(&kind), sizeof kind);
        out->append(compression ? compress(sound->samples(), *compression) : sound->samples());
    }
    return sound;
}

SoundPtr getOggoSound(const QByteArray& bytes) {
    const auto kind = Kind(qbswap(ByteReader(bytes).readU32()));
    const QByteArrayView payload = QByteArrayView(bytes).sliced(sizeof kind);
    // A kind without a compression means that the payload is taken as plain samples.
    const std::optional<Compression> compression = compressionOf(kind);
    // Either branch yields a new array, so the correction in place below does not touch the
    // caller's bytes. It covers whole floats only: of 10 bytes, the first 8.
    QByteArray samples = compression ? uncompress(payload, *compression) : payload.toByteArray();
    // One sample that is no number would spoil the whole mix.
    for (float& sample :
         std::span(reinterpret_cast<float*>(samples.data()), samples.size() / sizeof(float)))
        sample = std::isnan(sample) ? 0 : std::clamp(sample, -kFullScale, kFullScale);
    return Sound::fromSamples(std::move(samples));
}

} // namespace kv::OggLib
