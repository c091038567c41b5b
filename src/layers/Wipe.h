#pragma once

// How far a wipe has come at each pixel. All pixels with one value in the rule picture fare alike,
// so the state of a wipe is 256 numbers, and a frame is one look-up and one blend per pixel.

#include "runtime/display/PixelLanes.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

namespace kv {

// From 0 to 255, with both ends exact.
constexpr MixWeight mixWeightOf(std::uint8_t coverage) {
    return MixWeight(coverage + (coverage >> 7)) * kInBothHalves;
}

class Wipe {
public:
    // A hard edge follows the rule's blue, a soft one its red; `vague` is half the width of the
    // soft edge, as a fraction of the range. What the rule does not cover of `size` comes last.
    Wipe(const QImage& rule, QSize size, bool hardEdge, double vague);

    // One frame, at this fraction of the time. A soft edge builds on the frames before it.
    void advanceTo(double fraction);

    // How much of the new picture shows in row `y`, from `left` to `right` at least.
    void weights(int y, MixWeight* out, int left, int right) const;
    // Those pixels of rows `top` to `bottom` that the last advance changed, within this rectangle.
    QRect lastChange(int top, int bottom) const;

private:
    static constexpr int kLevels = 256;

    // The least and the greatest level in a short stretch of a row. Most stretches lie wholly on
    // one side of the edge, and need no look-up for each pixel.
    struct Span {
        std::uint8_t least, greatest;
    };

    void advanceSoftEdge(double progress);

    QImage levels_;
    std::vector<Span> spans_; // row by row
    bool hardEdge_;
    double vague_;
    std::array<std::uint16_t, kLevels> greenAndBlue_{}; // of a rule pixel with that red
    std::array<std::uint8_t, kLevels> coverage_{};
    std::array<MixWeight, kLevels> weights_{};
    std::array<int, kLevels> plateau_{}; // the same for neighbouring levels of one weight
    std::array<int, kLevels>
        changesUpTo_{}; // how many levels, up to this one, the last advance changed
};

} // namespace kv
