#pragma once

// The way to the sound card. Opening and closing it can take tens of milliseconds, so a thread of
// its own does that. Where there is no card, the same thread takes the samples at the card's pace
// and drops them, so that whatever waits for a sound still ends on time.

#include "runtime/loop/AudioFrame.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kv {

class AudioOutput {
public:
    // As Host::playAudio.
    void play(AudioCallback callback);

private:
    void serve(const std::stop_token& stop);
    void pull(std::span<AudioFrame> out);

    std::mutex callbackMutex_; // the device's thread only ever tries it
    AudioCallback callback_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool wanted_ = false;
    std::jthread thread_;
};

// An open sound card, which pulls its samples for as long as this object lasts.
class Speaker {
public:
    static constexpr int kBlockFrames = 512;

    virtual ~Speaker() = default;
};

// The back end's entry point. Null when no card can be opened.
extern "C" Speaker* kestovarOpenSpeaker(AudioCallback callback);

} // namespace kv
