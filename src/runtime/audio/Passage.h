#pragma once

// The part of a sound that one play goes through, loops included, and the two ways in which it
// reaches the mixer. Since the loop is made here, ahead of the device, it has no gap.

#include "runtime/audio/Mixer.h"
#include "runtime/audio/Sound.h"

#include <QString>

#include <limits>
#include <optional>

namespace kv {

// In frames. After `end` a looping play goes on from `loopStart`.
struct Passage {
    // Held within a sound of that many frames. A loop with nothing in it is no loop.
    Passage within(qint64 frames) const;
    // Where in the sound the play stands after `played` frames.
    qint64 positionAfter(qint64 played) const;

    qint64 start = 0;
    qint64 end = std::numeric_limits<qint64>::max();
    std::optional<qint64> loopStart;
};

// Reads on the spot. Where the reader ends early there is silence, so that time is kept.
class PassageReader final : public SampleSource {
public:
    PassageReader(std::unique_ptr<SoundReader> reader, const Passage& passage);

    std::size_t read(std::span<AudioFrame> out) override;
    bool isExhausted() const override { return position_ == passage_.end && !passage_.loopStart; }

private:
    std::unique_ptr<SoundReader> reader_;
    Passage passage_;
    qint64 position_;
};

// Gives the mixer what a worker has decoded some seconds ahead.
class PassageBuffer final : public SampleSource {
public:
    // How often fill() has to run, with seconds to spare.
    static constexpr double kFillMsecs = 1000;

    PassageBuffer(SoundPtr sound, const Passage& passage);

    // Decodes until the buffer is full; false once there is no more to come. For one worker at a
    // time. A failure ends the passage where it occurred.
    bool fill();
    qint64 written() const { return qint64(written_); }
    // Only to be asked once the buffer is exhausted.
    const std::optional<QString>& failure() const { return failure_; }

    std::size_t read(std::span<AudioFrame> out) override;
    bool isExhausted() const override { return complete_ && taken_ == written_; }

private:
    SoundPtr sound_;
    Passage passage_;
    std::optional<PassageReader> reader_;
    std::optional<QString> failure_;
    std::vector<AudioFrame> ring_;
    std::atomic<std::size_t> written_ = 0, taken_ = 0;
    std::atomic<bool> complete_ = false;
};

} // namespace kv
