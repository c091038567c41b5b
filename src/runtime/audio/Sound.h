#pragma once

// A sound that can be played any number of times, also at once. A short one is held as samples. A
// long one is held as its file and decoded afresh for each play, which is what keeps an evening's
// music from taking gigabytes. A sound never changes, and any thread may use it.

#include "runtime/loop/AudioFrame.h"

#include <QByteArray>

#include <memory>

namespace kv {

// Counts of frames, and times in milliseconds. Any number is safe, and none gives less than 0.
qint64 framesIn(double msecs);
double msecsOf(qint64 frames);

// One way through a sound. Both operations may fail with an Error.
class SoundReader {
public:
    virtual ~SoundReader() = default;

    // Returns how many frames it wrote: fewer than asked for only at the end.
    virtual std::size_t read(std::span<AudioFrame> out) = 0;
    virtual void seek(qint64 frame) = 0;
};

class Sound;
using SoundPtr = std::shared_ptr<const Sound>;

class Sound {
public:
    using Opener = std::function<std::unique_ptr<SoundReader>()>;

    // Of AudioFrames as they lie in memory; a partial one at the end is ignored.
    static SoundPtr fromSamples(QByteArray samples);
    // Decodes the sound now if it is short.
    static SoundPtr fromDecoder(qint64 frames, Opener open);

    Sound(qint64 frames, Opener open, bool isDecoded = false)
        : frames_(frames), open_(std::move(open)), isDecoded_(isDecoded) {}

    qint64 frames() const { return frames_; }
    double length() const { return msecsOf(frames_); }
    std::unique_ptr<SoundReader> open() const { return open_(); }
    // Whether its readers only copy, and so may run on the device's thread.
    bool isDecoded() const { return isDecoded_; }
    // The whole sound, as fromSamples() takes it.
    QByteArray samples() const;

private:
    qint64 frames_;
    Opener open_;
    bool isDecoded_;
};

} // namespace kv
