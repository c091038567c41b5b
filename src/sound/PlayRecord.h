#pragma once

// What one [playse] set going in a buffer. It is loading at first, then sounds through a channel or
// a stream player, and in the end is closed. It sends "complete" when its sound has played out.

#include "runtime/audio/SoundChannel.h"
#include "runtime/loop/EventDispatcher.h"
#include "sound/NetStreamMng.h"

namespace kv {

class PlayRecord : public EventDispatcher {
public:
    PlayRecord(bool loop, double ret_ms, double end_ms)
        : loop(loop), ret_ms(ret_ms), end_ms(end_ms) {}

    // Does nothing once the record is closed.
    void start(Mixer& mixer, const SoundPtr& sound, double volume, SoundChannel::Notices notices);
    void stream(const NetStreamMng::Needs& needs, const QString& fn, double volume);
    void close();

    bool isPlaying() const { return playing; }
    bool isLooping() const { return loop; }
    bool isSounding() const { return sndch || nsMng; }
    // Whole milliseconds until the sound's natural end; nothing unless it plays through a channel.
    std::optional<double> remaining() const;

    // Only while it is sounding.
    double volume() const;
    void setVolume(double volume);

    // Sends "complete" at the end of each fade.
    EventDispatcher edFade;

private:
    bool playing = true;
    bool loop;
    double ret_ms, end_ms;
    double length = 0;
    std::unique_ptr<SoundChannel> sndch;
    std::unique_ptr<NetStreamMng> nsMng;
};

} // namespace kv
