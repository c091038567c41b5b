/*
 * Lays a passage and its loops out as one unbroken run of frames. PassageReader does so directly,
 * and PassageBuffer runs one on a worker to fill a ring that the mixer empties. Only fill()
 * advances `written_` and only read() advances `taken_`. Both just grow, so their difference is
 * what the ring holds.
 */
#include "runtime/audio/Passage.h"

#include "core/Error.h"

#include <algorithm>

namespace kv {

namespace {

constexpr std::size_t kBlockFrames = 2048;
constexpr std::size_t kRingFrames = 96 * kBlockFrames; // about 4.5 s

} // namespace

// The end is clamped first because the start and the loop depend on it. A loop start is kept only
// below the end, so the loop's length, by which positionAfter() divides, is at least 1.
Passage Passage::within(qint64 frames) const {
    Passage held;
    held.end = std::clamp<qint64>(end, 0, frames);
    held.start = std::clamp<qint64>(start, 0, held.end);
    if (loopStart && std::max<qint64>(*loopStart, 0) < held.end)
        held.loopStart = std::max<qint64>(*loopStart, 0);
    return held;
}

// With start 0, end 100 and loop start 40, 170 played frames are 70 beyond the end. The loop is 60
// long, so the position is 40 + 10 = 50.
qint64 Passage::positionAfter(qint64 played) const {
    const qint64 beyond = start + played - end;
    if (beyond < 0)
        return start + played;
    return loopStart ? *loopStart + beyond % (end - *loopStart) : end;
}

PassageReader::PassageReader(std::unique_ptr<SoundReader> reader, const Passage& passage)
    : reader_(std::move(reader)), passage_(passage), position_(passage.start) {
    // A new reader already stands at 0, and at the end there is nothing to read before a loop
    // seeks anyway.
    if (position_ > 0 && position_ < passage_.end)
        reader_->seek(position_);
}

std::size_t PassageReader::read(std::span<AudioFrame> out) {
    std::size_t filled = 0;
    while (filled < out.size() && !isExhausted()) {
        // Not being exhausted at the end means that there is a loop start.
        if (position_ == passage_.end)
            reader_->seek(position_ = *passage_.loopStart);
        const std::span part = out.subspan(
            filled, std::min(out.size() - filled, std::size_t(passage_.end - position_)));
        // The position moves on by the whole part, silence included.
        std::ranges::fill(part.subspan(reader_->read(part)), AudioFrame());
        filled += part.size();
        position_ += qint64(part.size());
    }
    return filled;
}

PassageBuffer::PassageBuffer(SoundPtr sound, const Passage& passage)
    : sound_(std::move(sound)), passage_(passage) {}

bool PassageBuffer::fill() {
    try {
        if (!reader_) {
            ring_.resize(kRingFrames);
            reader_.emplace(sound_->open(), passage_);
        }
        // Block by block, so that the mixer can start on the first.
        while (!reader_->isExhausted()) {
            // Waits for room for a whole block. The ring is 96 blocks long and only the last block
            // can be short, so no write runs past its end.
            if (written_ - taken_ + kBlockFrames > kRingFrames)
                return true;
            // Raised after the block is decoded, so the mixer sees finished frames only.
            written_ +=
                reader_->read(std::span(ring_).subspan(written_ % kRingFrames, kBlockFrames));
        }
    } catch (const std::exception& cause) {
        failure_ = messageOf(cause);
    }
    // Set last, after `failure_` and the final count, so whoever sees it set can rely on both.
    complete_ = true;
    return false;
}

std::size_t PassageBuffer::read(std::span<AudioFrame> out) {
    const std::size_t count = std::min(out.size(), written_ - taken_);
    if (count == 0)
        return 0; // the ring may not be there yet
    const std::size_t at = taken_ % kRingFrames;
    // With 100 frames left before the ring's end and 512 to copy, 100 come from there and 412 from
    // its beginning.
    const std::size_t beforeWrap = std::min(count, kRingFrames - at);
    std::copy_n(ring_.data() + at, beforeWrap, out.data());
    std::copy_n(ring_.data(), count - beforeWrap, out.data() + beforeWrap);
    // Raised after copying, as it lets fill() overwrite these frames.
    taken_ += count;
    return count;
}

} // namespace kv
