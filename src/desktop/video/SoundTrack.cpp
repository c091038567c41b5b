#include "desktop/video/Track.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <vector>

namespace kv {

namespace {

// A packet leans on those before it, so decoding starts this long before the place sought.
constexpr double kLeadInMsecs = 200;
// Timestamps are coarse. Samples follow each other unless theirs say otherwise by more than this.
constexpr qint64 kLargestDrift = kSampleRate / 10;

class SoundTrack final : public SoundReader {
public:
    explicit SoundTrack(const ByteSource& source) : track_(source, AVMEDIA_TYPE_AUDIO) {}

    std::size_t read(std::span<AudioFrame> out) override {
        for (std::size_t i = 0; i < out.size(); ++i, ++position_) {
            while (!blockStart_ || position_ >= *blockStart_ + std::ssize(block_))
                if (!decodeBlock())
                    return i;
            out[i] = position_ < *blockStart_ ? AudioFrame() : block_[position_ - *blockStart_];
        }
        return out.size();
    }

    void seek(qint64 frame) override {
        track_.seek(msecsOf(frame) - kLeadInMsecs);
        converter_.reset();
        blockStart_.reset();
        position_ = frame;
    }

private:
    bool decodeBlock() {
        const AVFrame* const frame = track_.next();
        if (!frame)
            return false;
        const double time = track_.timeOf(*frame).value_or(msecsOf(position_));
        const qint64 stated = framesIn(time) - framesIn(-time);
        const qint64 following = blockStart_ ? *blockStart_ + std::ssize(block_) : stated;
        blockStart_ = std::abs(stated - following) > kLargestDrift ? stated : following;

        prepareConverter(*frame);
        block_.resize(checked(swr_get_out_samples(converter_.get(), frame->nb_samples)));
        auto* output = reinterpret_cast<std::uint8_t*>(block_.data());
        block_.resize(checked(swr_convert(converter_.get(), &output, int(block_.size()),
                                          const_cast<const std::uint8_t**>(frame->extended_data),
                                          frame->nb_samples)));
        return true;
    }

    void prepareConverter(const AVFrame& frame) {
        const std::array shape{frame.format, frame.sample_rate, frame.ch_layout.nb_channels};
        if (std::exchange(shape_, shape) == shape && converter_)
            return;
        AVChannelLayout from{}, stereo{};
        av_channel_layout_default(&from, frame.ch_layout.nb_channels);
        av_channel_layout_default(&stereo, 2);
        SwrContext* converter = nullptr;
        checked(swr_alloc_set_opts2(&converter, &stereo, AV_SAMPLE_FMT_FLT, kSampleRate, &from,
                                    AVSampleFormat(frame.format), frame.sample_rate, 0, nullptr));
        converter_.reset(converter);
        // Mono is as loud on each side as it is in our other decoders; the default is 3 dB less.
        if (constexpr double kBothSides[] = {1, 1}; from.nb_channels == 1)
            checked(swr_set_matrix(converter, kBothSides, 1));
        checked(swr_init(converter));
    }

    Track track_;
    Owned<SwrContext, swr_free> converter_;
    std::array<int, 3> shape_{};
    std::vector<AudioFrame> block_;
    std::optional<qint64> blockStart_; // nothing until the first block after a seek
    qint64 position_ = 0;
};

} // namespace

std::unique_ptr<SoundReader> openSoundTrack(const ByteSource& source) {
    return std::make_unique<SoundTrack>(source);
}

} // namespace kv
