/*
 * Plays a record's sound either from a loaded sound through a channel, or as a stream through a
 * NetStreamMng. start() and stream() create one of these, and close() ends whichever exists. The
 * volume methods prefer the channel.
 */
#include "sound/PlayRecord.h"

#include "assets/SearchTable.h"

#include <cmath>

namespace kv {

void PlayRecord::start(Mixer& mixer, const SoundPtr& sound, double volume,
                       SoundChannel::Notices notices) {
    // A record closed before its sound was loaded stays silent.
    if (!playing)
        return;
    length = sound->length();
    // With a length of 8000, an end_ms of -500 ends at 7500, and 0 at 8000.
    Passage passage{.end = framesIn(end_ms > 0 ? end_ms : length + end_ms)};
    // An end point beyond the sound is never reached: no loop restarts, and nothing is closed.
    const bool reachesEnd = passage.end <= sound->frames();
    const bool isCut = passage.end < sound->frames();
    if (loop && reachesEnd)
        passage.loopStart = framesIn(ret_ms);
    notices.onEnd = [=, this, onEnd = notices.onEnd](const std::optional<QString>& failure) {
        if (reachesEnd || failure)
            close();
        // A sound cut short by its end point does not announce completion.
        if (!isCut)
            dispatch(events::complete);
        onEnd(failure);
    };
    sndch = std::make_unique<SoundChannel>(mixer, sound, passage, volume, std::move(notices));
}

void PlayRecord::stream(const NetStreamMng::Needs& needs, const QString& fn, double volume) {
    nsMng = std::make_unique<NetStreamMng>(needs);
    nsMng->play({.fn = fn,
                 .ext = EXT_SNDLOADER,
                 .loop = loop,
                 .volume = volume,
                 .ret_ms = ret_ms,
                 .end_ms = end_ms,
                 .onStop = [this] { playing = false; },
                 .ed = this});
}

void PlayRecord::close() {
    playing = false;
    sndch.reset();
    if (nsMng)
        nsMng->clear();
}

// Gives whole milliseconds, and nothing without a channel, which includes a streamed sound.
std::optional<double> PlayRecord::remaining() const {
    return sndch ? std::optional(std::trunc(length - sndch->position())) : std::nullopt;
}

double PlayRecord::volume() const {
    // Without a channel nsMng is dereferenced, so one of the two must exist.
    return sndch ? sndch->volume() : nsMng->volume();
}

void PlayRecord::setVolume(double volume) {
    sndch ? sndch->setVolume(volume) : nsMng->setVolume(volume);
}

} // namespace kv
