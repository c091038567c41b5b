/*
 * Decodes MP3 data held in memory to stereo float frames through mpg123. decodeMp3() opens one
 * reader to learn the rate and the length, so unreadable data fails there. It then gives the Sound
 * a function that opens a fresh reader over the same bytes each time, behind a Resampler if the
 * rate differs.
 */
#include "runtime/audio/Mp3.h"

#include "core/Error.h"
#include "runtime/audio/MemoryFile.h"
#include "runtime/audio/Resampler.h"

#include <mpg123.h>

namespace kv {

namespace {

// A frame may borrow bits from those before it; after a seek this many are decoded and dropped.
constexpr long kFramesBeforeSeek = 12;

class Mp3Reader final : public SoundReader {
public:
    // mpg123 is given the address of `file_`, so a reader must stay where it was made.
    explicit Mp3Reader(const QByteArray& bytes)
        : file_(bytes), handle_(mpg123_new(nullptr, nullptr), mpg123_delete) {
        mpg123_handle* const handle = handle_.get();
        check(handle != nullptr);
        // Forced stereo and float let mpg123 write straight into AudioFrames, also from a mono
        // file.
        mpg123_param(handle, MPG123_ADD_FLAGS,
                     MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT |
                         MPG123_SKIP_ID3V2,
                     0);
        mpg123_param(handle, MPG123_PREFRAMES, kFramesBeforeSeek, 0);
        // No limit on how far to search for the next valid frame when there is other data in
        // between.
        mpg123_param(handle, MPG123_RESYNC_LIMIT, -1, 0);
        // All output formats are cleared, then stereo float is allowed at every rate (0), so the
        // file's own rate is kept.
        mpg123_format_none(handle);
        mpg123_format2(handle, 0, MPG123_STEREO, MPG123_ENC_FLOAT_32);
        mpg123_replace_reader_handle(
            handle,
            [](void* file, void* out, std::size_t count) -> mpg123_ssize_t {
                return static_cast<MemoryFile*>(file)->read(out, count);
            },
            [](void* file, off_t offset, int whence) -> off_t {
                return static_cast<MemoryFile*>(file)->seek(offset, whence);
            },
            nullptr);
        // Asking for the format makes mpg123 read as far as the first frame, which is where the
        // rate comes from.
        check(mpg123_open_handle(handle, &file_) == MPG123_OK &&
              mpg123_getformat(handle, &rate_, nullptr, nullptr) == MPG123_OK);
    }

    int rate() const { return int(rate_); }

    // Walks the whole file: its header may be absent, or wrong.
    qint64 countFrames() {
        check(mpg123_scan(handle_.get()) == MPG123_OK);
        const qint64 frames = mpg123_length(handle_.get());
        check(frames > 0);
        return frames;
    }

    // Returns fewer frames than asked for only at the end of the file.
    std::size_t read(std::span<AudioFrame> out) override {
        std::size_t filled = 0;
        for (int status = MPG123_OK; filled < out.size() && status != MPG123_DONE;) {
            std::size_t bytes = 0;
            status = mpg123_read(handle_.get(), out.data() + filled,
                                 out.subspan(filled).size_bytes(), &bytes);
            // A new format is an announcement, not a failure, and may come with no bytes, so the
            // loop goes on.
            check(status == MPG123_OK || status == MPG123_DONE || status == MPG123_NEW_FORMAT);
            filled += bytes / sizeof(AudioFrame);
        }
        return filled;
    }

    void seek(qint64 frame) override { check(mpg123_seek(handle_.get(), frame, SEEK_SET) >= 0); }

private:
    static void check(bool succeeded) {
        if (!succeeded)
            throw Error(u"MP3として読み込めません"_s);
    }

    // Declared before the handle, so that it is destroyed after the handle that reads from it.
    MemoryFile file_;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle_;
    long rate_ = 0;
};

} // namespace

SoundPtr decodeMp3(const QByteArray& bytes) {
    Mp3Reader probe(bytes);
    const int rate = probe.rate();
    // The length is counted in frames at kSampleRate: 1000 frames at half that rate become 2000.
    // Multiplying first keeps the precision.
    return Sound::fromDecoder(probe.countFrames() * kSampleRate / rate,
                              [bytes, rate]() -> std::unique_ptr<SoundReader> {
                                  // The captured bytes are shared, not copied, while every reader
                                  // has its own position in them.
                                  auto reader = std::make_unique<Mp3Reader>(bytes);
                                  if (rate == kSampleRate)
                                      return reader;
                                  return std::make_unique<Resampler>(std::move(reader), rate);
                              });
}

} // namespace kv
