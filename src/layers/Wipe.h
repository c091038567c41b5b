#pragma once

// How far a wipe has come at each pixel. All pixels with one value in the rule picture fare alike,
// so the state of a wipe is 256 numbers, and a frame is one look-up and one blend per pixel.

#include <QImage>

#include <array>
#include <cstdint>

namespace kv {

class Wipe {
public:
    // A hard edge follows the rule's blue, a soft one its red; `vague` is half the width of the
    // soft edge, as a fraction of the range. What the rule does not cover of `size` comes last.
    Wipe(const QImage& rule, QSize size, bool hardEdge, double vague);

    // One frame, at this fraction of the time. A soft edge builds on the frames before it.
    void advanceTo(double fraction);

    // For `count` pixels from `start`: how much of the new picture shows, from 0 to 255.
    void coverage(QPoint start, int count, std::uint8_t* out) const;

private:
    static constexpr int kLevels = 256;

    void advanceSoftEdge(double progress);

    QImage levels_;
    bool hardEdge_;
    double vague_;
    std::array<std::uint16_t, kLevels> greenAndBlue_{}; // of a rule pixel with that red
    std::array<std::uint8_t, kLevels> coverage_{};
};

} // namespace kv
