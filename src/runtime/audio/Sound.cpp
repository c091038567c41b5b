/*
 * Turns samples or a decoder into a Sound that opens a fresh reader for each play. fromDecoder()
 * reads a sound of up to five seconds whole through samples() and passes the bytes to
 * fromSamples(); a longer one keeps its opener.
 */
#include "runtime/audio/Sound.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr qint64 kLongestDecoded = 5 * kSampleRate;
constexpr double kLatestMsecs = 1e13;

class SampleReader final : public SoundReader {
public:
    // The spans point into samples_, which keeps the bytes alive, so it has to be declared before
    // them.
    explicit SampleReader(QByteArray samples)
        : samples_(std::move(samples)),
          all_(reinterpret_cast<const AudioFrame*>(samples_.constData()),
               samples_.size() / sizeof(AudioFrame)),
          rest_(all_) {}

    std::size_t read(std::span<AudioFrame> out) override {
        const std::size_t count = std::min(out.size(), rest_.size());
        std::copy_n(rest_.begin(), count, out.begin());
        rest_ = rest_.subspan(count);
        return count;
    }

    void seek(qint64 frame) override {
        // A place past the end leaves nothing to read, and read() then returns 0.
        rest_ = all_.subspan(std::min(std::size_t(frame), all_.size()));
    }

private:
    QByteArray samples_;
    std::span<const AudioFrame> all_, rest_;
};

} // namespace

qint64 framesIn(double msecs) {
    // NaN fails the comparison and gives 0. Infinity is cut down first, since llround() has no
    // defined result for what does not fit.
    return msecs > 0 ? std::llround(std::min(msecs, kLatestMsecs) * kSampleRate / 1000) : 0;
}

double msecsOf(qint64 frames) {
    return double(std::max<qint64>(frames, 0)) * 1000 / kSampleRate;
}

SoundPtr Sound::fromSamples(QByteArray samples) {
    const qint64 frames = samples.size() / qsizetype(sizeof(AudioFrame));
    return std::make_shared<Sound>(
        frames, [samples = std::move(samples)] { return std::make_unique<SampleReader>(samples); },
        true);
}

SoundPtr Sound::fromDecoder(qint64 frames, Opener open) {
    const SoundPtr sound = std::make_shared<Sound>(frames, std::move(open));
    return frames > kLongestDecoded ? sound : fromSamples(sound->samples());
}

QByteArray Sound::samples() const {
    // Zeroed, so a reader that ends early leaves silence up to the promised length.
    QByteArray bytes(frames_ * qsizetype(sizeof(AudioFrame)), 0);
    open()->read({reinterpret_cast<AudioFrame*>(bytes.data()), std::size_t(frames_)});
    return bytes;
}

} // namespace kv
