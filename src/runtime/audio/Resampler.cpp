/*
 * Computes each output frame as a weighted sum of 32 neighbouring source frames. The constructor
 * works out one row of weights for each phase, a position between two source frames. read() then
 * walks window_ with first_ and phase_, and refill() drops the used frames and appends a block
 * from the source. seek() sets the same state directly from the frame number.
 */
#include "runtime/audio/Resampler.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace kv {

namespace {

constexpr int kTaps = 32;
// 15 taps before the centre, the centre itself and 16 after it make 32.
constexpr int kTapsBefore = kTaps / 2 - 1;
constexpr std::size_t kBlock = 2048;
constexpr double kPassBand = 0.94;

// At `x` source frames from the centre, under a Blackman window.
double lowPass(double x, double cutOff) {
    using std::numbers::pi;
    const double turn = 2 * pi * x / kTaps;
    const double window = 0.42 + 0.5 * std::cos(turn) + 0.08 * std::cos(2 * turn);
    return window * (x == 0 ? cutOff : std::sin(pi * cutOff * x) / (pi * x));
}

} // namespace

Resampler::Resampler(std::unique_ptr<SoundReader> source, int sourceRate)
    : source_(std::move(source)), phases_(kSampleRate / std::gcd(kSampleRate, sourceRate)),
      stride_(sourceRate / std::gcd(kSampleRate, sourceRate)), window_(kTapsBefore) {
    // When the source is faster than our rate, the cut-off falls with it, or high tones would fold
    // back as false ones. At twice our rate, phases_ is 1 and stride_ 2, which gives 0.47.
    const double cutOff = kPassBand * std::min(1.0, double(phases_) / stride_);
    for (int phase = 0; phase < phases_; ++phase)
        for (int tap = 0; tap < kTaps; ++tap)
            weights_.push_back(float(lowPass(tap - kTapsBefore - double(phase) / phases_, cutOff)));
}

std::size_t Resampler::read(std::span<AudioFrame> out) {
    for (AudioFrame& frame : out) {
        if (first_ + kTaps > window_.size())
            refill();
        const float* weight = weights_.data() + phase_ * kTaps;
        const AudioFrame* input = window_.data() + first_;
        AudioFrame sum;
        for (int tap = 0; tap < kTaps; ++tap) {
            sum.left += input[tap].left * weight[tap];
            sum.right += input[tap].right * weight[tap];
        }
        frame = sum;
        phase_ += stride_;
        // Whole source frames move first_, and the rest stays in phase_. With 2 phases and a
        // stride of 1, first_ moves on every second frame.
        first_ += phase_ / phases_;
        phase_ %= phases_;
    }
    return out.size();
}

void Resampler::seek(qint64 frame) {
    // For frame 0 this is -15: the source starts at 0 and 15 silent frames stand in front, just as
    // after construction.
    const qint64 start = frame * stride_ / phases_ - kTapsBefore;
    source_->seek(std::max<qint64>(start, 0));
    window_.assign(std::max<qint64>(-start, 0), {});
    first_ = 0;
    phase_ = int(frame * stride_ % phases_);
}

void Resampler::refill() {
    window_.erase(window_.begin(), window_.begin() + std::exchange(first_, 0));
    // New frames start as silence, so a short read needs no handling.
    window_.resize(window_.size() + kBlock);
    source_->read(std::span(window_).last(kBlock));
}

} // namespace kv
