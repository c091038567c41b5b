#pragma once

// Eight pixels at a time, for the few loops that run over the whole screen on every frame.

#include <cstdint>

// Such a loop is compiled twice, and the processor's own abilities choose when it is loaded. Not
// where every function calls out to a sanitizer, as ThreadSanitizer's and the fuzzer's do: the
// function that chooses runs while the library is still being relocated, before it can call out.
#if defined(__SANITIZE_THREAD__)
#define KV_CALLS_OUT 1
#elif defined(__has_feature)
#define KV_CALLS_OUT (__has_feature(thread_sanitizer) || __has_feature(coverage_sanitizer))
#else
#define KV_CALLS_OUT 0
#endif
#if defined(__x86_64__) && !KV_CALLS_OUT
#define KV_ALSO_FOR_AVX2 [[gnu::target_clones("avx2", "default")]]
#else
#define KV_ALSO_FOR_AVX2
#endif

namespace kv {

inline constexpr int kLanes = 8;
using PixelLanes = std::uint32_t __attribute__((vector_size(kLanes * sizeof(std::uint32_t))));

// A share from 0 to 256, in both halves: the form that mixLanes can use as it is.
using MixWeight = std::uint32_t;
inline constexpr MixWeight kInBothHalves = 0x10001;

// Moves each pixel by its weight towards `other`. Every second channel is worked on at a time, with
// 16 bits of room. All is by reference, since the two compilations pass vectors differently.
[[gnu::always_inline]] inline void mixLanes(PixelLanes& pixels, const PixelLanes& other,
                                            const PixelLanes& weights) {
    using Halves = std::uint16_t __attribute__((vector_size(sizeof(PixelLanes))));
    const auto a = Halves(pixels), b = Halves(other), weight = Halves(weights);
    const Halves rest = 256 - weight;
    const Halves even = (a & 0xFF) * rest + (b & 0xFF) * weight + 128;
    const Halves odd = (a >> 8) * rest + (b >> 8) * weight + 128;
    pixels = PixelLanes((even >> 8) | (odd & 0xFF00));
}

} // namespace kv
