/*
 * Plays one passage through a voice in the mixer and reports its loops and its end. A sound held
 * decoded is read directly; another goes through buffer_, which fill() tops up in background jobs,
 * with fillTimer_ between them. watchTimer_ is set for the next expected loop or end, and watch()
 * then checks the voice, sends the notice and sets the timer again.
 */
#include "runtime/audio/SoundChannel.h"

#include "runtime/loop/FrameLoop.h"

namespace kv {

namespace {

// The device takes its samples in blocks, so an end may be a little later than the clock says.
constexpr double kShortestWatch = 5;

} // namespace

SoundChannel::SoundChannel(Mixer& mixer, const SoundPtr& sound, const Passage& passage,
                           double volume, Notices notices, bool paused)
    : mixer_(mixer), passage_(passage.within(sound->frames())), notices_(std::move(notices)),
      passEnd_(passage_.end - passage_.start), fillTimer_(mixer.loop(),
                                                          [this] {
                                                              if (!paused_)
                                                                  fill();
                                                          }),
      watchTimer_(mixer.loop(), [this] { watch(); }) {
    if (sound->isDecoded()) {
        voice_ = std::make_shared<Voice>(std::make_shared<PassageReader>(sound->open(), passage_));
    } else {
        buffer_ = std::make_shared<PassageBuffer>(sound, passage_);
        voice_ = std::make_shared<Voice>(buffer_);
    }
    setVolume(volume);
    setPaused(paused);
    mixer_.add(voice_);
}

SoundChannel::~SoundChannel() {
    mixer_.remove(*voice_);
}

void SoundChannel::setVolume(double volume) {
    volume_ = volume;
    voice_->setVolume(volume);
}

// fillTimer_ does nothing when it fires during a pause and is not started again by that, so fill()
// has to be called here to get decoding going once more.
void SoundChannel::setPaused(bool paused) {
    paused_ = paused;
    voice_->setPaused(paused);
    paused ? watchTimer_.stop() : scheduleWatch();
    fill();
}

void SoundChannel::fill() {
    // Leaves at once when there is no buffer, when a job is running, or when decoding has
    // finished.
    if (!buffer_ || std::exchange(filling_, true))
        return;
    mixer_.loop().runInBackground([buffer = buffer_] { return buffer->fill(); },
                                  lifetime_.guard([this](Outcome<bool> more) {
                                      // Once there is no more to decode, filling_ stays true,
                                      // which turns every later fill() into nothing.
                                      filling_ = !more.take();
                                      if (!filling_)
                                          return fillTimer_.start(PassageBuffer::kFillMsecs);
                                      // The end is known only now, and may come before the time
                                      // the watch was set for.
                                      lastFrame_ = buffer_->written();
                                      if (!paused_)
                                          scheduleWatch();
                                  }));
}

void SoundChannel::scheduleWatch() {
    watchTimer_.start(
        std::max(kShortestWatch, msecsOf(std::min(passEnd_, lastFrame_) - voice_->played())));
}

void SoundChannel::watch() {
    if (voice_->isOver()) {
        mixer_.remove(*voice_);
        const std::optional<QString> failure = buffer_ ? buffer_->failure() : std::nullopt;
        // The notice is moved to a local, so it is sent once and outlives the channel if it
        // destroys it. The failure is fetched beforehand for the same reason.
        if (const auto onEnd = std::exchange(notices_.onEnd, {}))
            onEnd(failure);
        return;
    }
    const qint64 played = voice_->played();
    const bool looped = passage_.loopStart && played >= passEnd_;
    // The watch may come late, so the rest of the pass is counted from the actual position. For a
    // loop from 400 to 1000, with 1010 played and position 410, the next pass ends at 1600.
    if (looped)
        passEnd_ = played + passage_.end - passage_.positionAfter(played);
    // Has to precede onLoop, which may destroy the channel; the notice is copied for that reason
    // too.
    scheduleWatch();
    if (const auto onLoop = notices_.onLoop; looped && onLoop)
        onLoop();
}

} // namespace kv
