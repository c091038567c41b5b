/*
 * Mixes the voices on the device's thread in mix(), while the other Mixer methods keep the owning
 * list and open or close the device. A voice goes from add() through `arriving_` to `sounding_`,
 * both linked by raw pointers. `voices_` keeps it alive until mix() has unlinked it and set
 * `over_`; only then may add() or tidy() drop it.
 */
#include "runtime/audio/Mixer.h"

#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"

#include <algorithm>
#include <array>

namespace kv {

namespace {

constexpr std::size_t kRampFrames = 220; // 5 ms
constexpr std::size_t kBlockFrames = 512;
constexpr double kLoudest = 16;
// Opening a device takes a moment and some outputs pop, so it is kept through short silences.
constexpr double kLingerMsecs = 5000;

// A negative volume or NaN fails the comparison and gives silence.
float gainOf(double volume) {
    return volume > 0 ? float(std::min(volume, kLoudest)) : 0;
}

} // namespace

void Voice::setVolume(double volume) {
    volume_ = gainOf(volume);
}

// `out` may hold at most kBlockFrames, the size of the local block.
bool Voice::mixInto(std::span<AudioFrame> out, float master) {
    // Read once, so that the ramp and the result below agree even if remove() is called meanwhile.
    const bool stopped = stopped_;
    const bool halting = stopped || paused_;
    const float target = halting || silenced_ ? 0 : volume_ * master;
    // The first block starts at its volume, with no ramp up from silence.
    if (gain_ < 0)
        gain_ = target_ = target;
    if (std::exchange(target_, target) != target)
        rampLeft_ = kRampFrames;

    std::array<AudioFrame, kBlockFrames> block;
    // A halting voice reads only what its ramp still needs, then nothing, so a paused source keeps
    // its place.
    const std::size_t wanted = halting ? std::min(out.size(), rampLeft_) : out.size();
    const std::size_t count = source_->read(std::span(block).first(wanted));
    float gain = gain_;
    for (std::size_t i = 0; i < count; ++i) {
        // Dividing by the frames left makes equal steps: 1/220 of the way, then 1/219 of the rest,
        // and so on. The last factor is 1, which lands exactly on the target.
        if (rampLeft_ > 0)
            gain = std::lerp(gain, target, 1 / float(rampLeft_--));
        out[i].left += block[i].left * gain;
        out[i].right += block[i].right * gain;
    }
    gain_ = gain;
    played_ += qint64(count);
    // A stopped voice goes once it cannot fill the block: with 220 ramp frames left and 512
    // wanted, that is at once.
    return !source_->isExhausted() && !(stopped && count < out.size());
}

Mixer::Mixer(FrameLoop& loop) : loop_(loop), tidyTimer_(loop, [this] { tidy(); }) {}

Mixer::~Mixer() {
    if (holdsDevice_)
        loop_.host().playAudio(nullptr);
}

void Mixer::setVolume(double volume) {
    master_ = gainOf(volume);
}

// The timer is started even if no voice follows, so that tidy() can close a device opened for
// nothing.
void Mixer::prepare() {
    if (!std::exchange(holdsDevice_, true))
        loop_.host().playAudio([this](std::span<AudioFrame> out) { mix(out); });
    tidyTimer_.start(kLingerMsecs);
}

void Mixer::add(std::shared_ptr<Voice> voice) {
    std::erase_if(voices_, [](const auto& known) { return known->isOver(); });
    Voice* const added = voices_.emplace_back(std::move(voice)).get();
    added->next_ = arriving_;
    // A failed exchange stores the current head in `next_`, so the loop needs no body.
    while (!arriving_.compare_exchange_weak(added->next_, added)) {
    }
    prepare();
}

// Only marks the voice, since the device's thread may be reading it. The timer brings tidy() round
// to free it.
void Mixer::remove(Voice& voice) {
    voice.stopped_ = true;
    tidyTimer_.start(kLingerMsecs);
}

void Mixer::stopAll() {
    for (const auto& voice : voices_)
        voice->silence();
}

void Mixer::tidy() {
    std::erase_if(voices_, [](const auto& voice) { return voice->isOver(); });
    if (voices_.empty() && std::exchange(holdsDevice_, false))
        loop_.host().playAudio(nullptr);
    // A device that is slow to open has yet to let go of these.
    if (std::ranges::any_of(voices_, [](const auto& voice) { return voice->stopped_.load(); }))
        tidyTimer_.start(kLingerMsecs);
}

void Mixer::mix(std::span<AudioFrame> out) {
    // Takes the whole list in one step, then moves each voice to the head of `sounding_`.
    for (Voice* voice = arriving_.exchange(nullptr); voice;)
        voice = std::exchange(voice->next_, std::exchange(sounding_, voice));

    std::ranges::fill(out, AudioFrame());
    const float master = master_;
    for (std::size_t at = 0; at < out.size(); at += kBlockFrames) {
        const std::span block = out.subspan(at, std::min(kBlockFrames, out.size() - at));
        // `link` is the pointer that leads to the voice, so unlinking the first one needs no
        // special case.
        for (Voice** link = &sounding_; Voice* const voice = *link;) {
            if (voice->mixInto(block, master)) {
                link = &voice->next_;
            } else {
                *link = voice->next_;
                voice->over_ = true; // from here on it may be freed at any moment
            }
        }
    }
    for (AudioFrame& frame : out)
        frame = {std::clamp(frame.left, -1.f, 1.f), std::clamp(frame.right, -1.f, 1.f)};
}

} // namespace kv
