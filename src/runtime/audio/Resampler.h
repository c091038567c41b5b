#pragma once

// Brings a reader of another rate to ours through a windowed sinc filter. Each frame depends only
// on its place in the sound, so seeking gives the same samples as reading on.

#include "runtime/audio/Sound.h"

#include <vector>

namespace kv {

class Resampler final : public SoundReader {
public:
    Resampler(std::unique_ptr<SoundReader> source, int sourceRate);

    // The sound ends nowhere: past the source's end there is silence.
    std::size_t read(std::span<AudioFrame> out) override;
    void seek(qint64 frame) override;

private:
    void refill();

    std::unique_ptr<SoundReader> source_;
    // `phases_` of our frames last as long as `stride_` of the source's.
    int phases_, stride_;
    std::vector<float> weights_; // one row of taps for each phase
    std::vector<AudioFrame> window_;
    std::size_t first_ = 0; // the next frame's first tap, within window_
    int phase_ = 0;
};

} // namespace kv
