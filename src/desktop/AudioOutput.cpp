/*
 * Feeds a callback's audio to a speaker from one background thread, which opens the speaker when a
 * callback is set and closes it when an empty one is. If no speaker opens, blocks are pulled at
 * the same pace and dropped, so the callback still advances.
 */
#include "desktop/AudioOutput.h"

#include "core/Error.h"
#include "desktop/BackEnds.h"

#include <array>

namespace kv {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::nanoseconds kBlockTime(1'000'000'000LL * Speaker::kBlockFrames /
                                              kSampleRate);

std::unique_ptr<Speaker> openSpeaker(AudioCallback callback) {
    try {
        return std::unique_ptr<Speaker>(backEndFunction<decltype(kestovarOpenSpeaker)>(
            u"speaker"_s, "kestovarOpenSpeaker")(std::move(callback)));
    } catch (const Error&) {
        return nullptr;
    }
}

} // namespace

void AudioOutput::play(AudioCallback callback) {
    {
        // Waits for a running callback to finish, so the old one is no longer in use once this
        // returns. A callback must therefore not call play itself.
        const std::scoped_lock lock(mutex_, callbackMutex_);
        callback_.swap(callback);
        wanted_ = bool(callback_);
    }
    changed_.notify_one();
    if (!thread_.joinable())
        thread_ = std::jthread([this](const std::stop_token& stop) { serve(stop); });
}

void AudioOutput::serve(const std::stop_token& stop) {
    const auto isUnwanted = [this] { return !wanted_; };
    for (;;) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, stop, [this] { return wanted_; });
        if (stop.stop_requested())
            return;
        lock.unlock();
        const std::unique_ptr<Speaker> speaker =
            openSpeaker(std::bind_front(&AudioOutput::pull, this));
        lock.lock();
        if (speaker) {
            changed_.wait(lock, stop, isUnwanted);
        } else {
            std::array<AudioFrame, Speaker::kBlockFrames> unheard;
            // Each due time is counted from the last one, not from now, so late wake-ups do not
            // add up.
            for (auto due = Clock::now() + kBlockTime;
                 !changed_.wait_until(lock, stop, due, isUnwanted) && !stop.stop_requested();
                 due += kBlockTime)
                pull(unheard);
        }
        // The speaker is destroyed at the end of this pass; without the unlock it would close with
        // mutex_ held.
        lock.unlock();
    }
}

void AudioOutput::pull(std::span<AudioFrame> out) {
    // While play swaps the callback, this block falls silent instead of making the audio wait.
    if (const std::unique_lock lock(callbackMutex_, std::try_to_lock); lock && callback_)
        callback_(out);
    else
        std::ranges::fill(out, AudioFrame());
}

} // namespace kv
