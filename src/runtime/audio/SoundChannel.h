#pragma once

// One play of a sound, which lasts as long as this object. It needs no frames: timers tell when the
// next loop or the end is due, and when a long sound has to be decoded further.

#include "runtime/audio/Passage.h"
#include "runtime/loop/Lifetime.h"

namespace kv {

class SoundChannel {
public:
    // Each may be empty, and each may destroy the channel.
    struct Notices {
        // The play has gone back to the start of its loop.
        std::function<void()> onLoop;
        // The play is over, with what went wrong if the sound could not be decoded to its end.
        std::function<void(const std::optional<QString>& failure)> onEnd;
    };

    SoundChannel(Mixer& mixer, const SoundPtr& sound, const Passage& passage, double volume,
                 Notices notices = {}, bool paused = false);
    ~SoundChannel();

    double volume() const { return volume_; }
    void setVolume(double volume);
    void setPaused(bool paused);
    // As Voice::silence().
    void silence() { voice_->silence(); }
    bool isSilenced() const { return voice_->isSilenced(); }

    // As it is really played: held within the sound.
    const Passage& passage() const { return passage_; }
    // In milliseconds: the place in the sound, and the time played, loops included.
    double position() const { return msecsOf(passage_.positionAfter(voice_->played())); }
    double played() const { return msecsOf(voice_->played()); }

private:
    void fill();
    void scheduleWatch();
    void watch();

    Mixer& mixer_;
    Passage passage_;
    Notices notices_;
    double volume_;
    bool paused_;
    std::shared_ptr<PassageBuffer> buffer_; // null for a sound that is held decoded
    std::shared_ptr<Voice> voice_;
    qint64 passEnd_; // how many frames will have been played when this pass is over
    // The same for the whole play, once decoding has finished or failed.
    qint64 lastFrame_ = std::numeric_limits<qint64>::max();
    bool filling_ = false; // stays on once there is no more to decode
    Timer fillTimer_, watchTimer_;
    Lifetime lifetime_;
};

} // namespace kv
