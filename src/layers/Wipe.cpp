#include "layers/Wipe.h"

#include <algorithm>

namespace kv {
namespace {

constexpr int kTop = 255;

int levelOf(double progress) {
    return progress > 0 ? int(std::min<double>(progress, kTop)) : 0;
}

} // namespace

Wipe::Wipe(const QImage& rule, QSize size, bool hardEdge, double vague)
    : levels_(size, QImage::Format_Grayscale8), hardEdge_(hardEdge), vague_(vague) {
    levels_.fill(kTop);
    const QImage plain =
        rule.convertToFormat(rule.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QSize common = plain.size().boundedTo(levels_.size());
    const int shift = hardEdge ? 0 : 16;
    for (int y = 0; y < common.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        std::uint8_t* out = levels_.scanLine(y);
        for (int x = 0; x < common.width(); ++x) {
            const auto level = std::uint8_t(in[x] >> shift);
            out[x] = level;
            greenAndBlue_[level] = std::uint16_t(in[x]);
        }
    }
}

void Wipe::advanceTo(double fraction) {
    const double progress = std::min(fraction, 1.0) * kTop;
    if (hardEdge_)
        std::fill_n(coverage_.begin(), levelOf(progress), kTop);
    else
        advanceSoftEdge(progress);
}

void Wipe::advanceSoftEdge(double progress) {
    constexpr double kFullRed = 0xFF0000;
    const int low = levelOf(progress - vague_ * kTop);
    const int high = levelOf(progress + vague_ * kTop);
    for (int level = 0; level < high; ++level) {
        // The ramp is a whole colour added to the rule's green and blue, which can carry into red.
        const double ramp = level < low ? kFullRed : kFullRed / (high - low) * (high - level);
        const int mask = (int(std::min(ramp, kFullRed)) + greenAndBlue_[level]) >> 16;
        coverage_[level] = std::uint8_t(mask + (coverage_[level] * (kTop - mask) + 127) / kTop);
    }
}

void Wipe::coverage(QPoint start, int count, std::uint8_t* __restrict out) const {
    const std::uint8_t* levels = levels_.constScanLine(start.y()) + start.x();
#pragma GCC unroll 8
    for (int i = 0; i < count; ++i)
        out[i] = coverage_[levels[i]];
}

} // namespace kv
