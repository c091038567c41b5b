#pragma once

// All sound is stereo floats at one rate, from the decoders to the device.

#include <functional>
#include <span>

namespace kv {

inline constexpr int kSampleRate = 44100;

struct AudioFrame {
    float left = 0;
    float right = 0;

    friend bool operator==(const AudioFrame&, const AudioFrame&) = default;
};

// Fills the whole span. Runs on the device's thread, so it must not allocate, free or wait.
using AudioCallback = std::function<void(std::span<AudioFrame>)>;

} // namespace kv
