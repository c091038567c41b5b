#pragma once

// Adds up everything that sounds and hands it to the host's audio device, which is held only while
// there is something to play. The device's thread and the display thread share nothing but atomics:
// a voice is handed over through a lock-free list, and freed here once the device has let go of it.
// Sounds are played through a SoundChannel.

#include "runtime/loop/AudioFrame.h"
#include "runtime/loop/Timer.h"

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

namespace kv {

// Read on the device's thread, so neither operation may allocate, free, wait or fail.
class SampleSource {
public:
    virtual ~SampleSource() = default;

    // Returns how many frames it wrote, which is fewer while it has none ready.
    virtual std::size_t read(std::span<AudioFrame> out) = 0;
    virtual bool isExhausted() const = 0;
};

// A source as it is being mixed.
class Voice {
public:
    explicit Voice(std::shared_ptr<SampleSource> source) : source_(std::move(source)) {}

    // Any number is safe. Changes, pausing and stopping are ramped, so that nothing crackles.
    void setVolume(double volume);
    void setPaused(bool paused) { paused_ = paused; }
    // For good: it goes on being read, unheard, so that what keeps time by it goes on too.
    void silence() { silenced_ = true; }
    bool isSilenced() const { return silenced_; }
    // How many frames have been mixed.
    qint64 played() const { return played_; }
    // Whether it has run out, or has fallen silent after being stopped.
    bool isOver() const { return over_; }

private:
    friend class Mixer;

    // False when the voice is to be let go.
    bool mixInto(std::span<AudioFrame> out, float master);

    std::shared_ptr<SampleSource> source_;
    std::atomic<float> volume_ = 1;
    std::atomic<bool> paused_ = false, stopped_ = false, over_ = false, silenced_ = false;
    std::atomic<qint64> played_ = 0;

    // These belong to the device's thread.
    Voice* next_ = nullptr;
    float gain_ = -1; // negative before the first frame
    float target_ = 0;
    std::size_t rampLeft_ = 0;
};

class Mixer {
public:
    // The loop must outlive the mixer, and the mixer its channels.
    explicit Mixer(FrameLoop& loop);
    ~Mixer();

    FrameLoop& loop() const { return loop_; }
    // The master volume, by which every voice is multiplied.
    double volume() const { return master_; }
    void setVolume(double volume);

    // A sound is on its way: the device can open while it loads.
    void prepare();
    // Every voice that is added must be removed, also after it has run out.
    void add(std::shared_ptr<Voice> voice);
    void remove(Voice& voice);
    // Silences every voice there is, whoever plays it.
    void stopAll();

private:
    void mix(std::span<AudioFrame> out);
    void tidy();

    FrameLoop& loop_;
    std::vector<std::shared_ptr<Voice>> voices_;
    Timer tidyTimer_;
    bool holdsDevice_ = false;
    std::atomic<float> master_ = 1;
    std::atomic<Voice*> arriving_ = nullptr;
    Voice* sounding_ = nullptr; // belongs to the device's thread
};

} // namespace kv
