/*
 * Turns a rule picture into one level per pixel and keeps the state of the wipe in tables indexed
 * by that level. The constructor makes the levels and the span list once. After that advanceTo()
 * rewrites the tables for a frame, and weights() and lastChange() only read them, so they answer
 * for the latest advance.
 */
#include "layers/Wipe.h"

#include <algorithm>

namespace kv {
namespace {

constexpr int kTop = 255;
constexpr int kSpanLength = 64;

// Truncates and clamps to 0..255: -3 gives 0, 127.5 gives 127 and 300 gives 255.
int levelOf(double progress) {
    return progress > 0 ? int(std::min<double>(progress, kTop)) : 0;
}

} // namespace

Wipe::Wipe(const QImage& rule, QSize size, bool hardEdge, double vague)
    : levels_(size, QImage::Format_Grayscale8), hardEdge_(hardEdge), vague_(vague) {
    // Pixels outside the rule keep the highest level, so the edge reaches them after all the
    // others.
    levels_.fill(kTop);
    const QImage plain =
        rule.convertToFormat(rule.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const QSize common = plain.size().boundedTo(levels_.size());
    const int shift = hardEdge ? 0 : 16;
    for (int y = 0; y < common.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        std::uint8_t* out = levels_.scanLine(y);
        for (int x = 0; x < common.width(); ++x) {
            // The cast keeps one channel of the pixel and drops the bits above it.
            const auto level = std::uint8_t(in[x] >> shift);
            out[x] = level;
            // Green and blue are the low 16 bits. Where several pixels share a level, the last one
            // read decides.
            greenAndBlue_[level] = std::uint16_t(in[x]);
        }
    }
    for (int y = 0; y < levels_.height(); ++y) {
        const std::uint8_t* row = levels_.constScanLine(y);
        // Only whole stretches get a span: a row of 200 pixels has three, and its last 8 pixels
        // are handled apart by the readers.
        for (int x = 0; x + kSpanLength <= levels_.width(); x += kSpanLength) {
            Span span{kTop, 0};
            for (int i = 0; i < kSpanLength; ++i)
                span = {std::min(span.least, row[x + i]), std::max(span.greatest, row[x + i])};
            spans_.push_back(span);
        }
    }
}

// Coverage is carried from frame to frame, and the tables derived from it are rebuilt on each
// call. At fraction 0.5 a hard edge covers the 127 levels 0 to 126.
void Wipe::advanceTo(double fraction) {
    const double progress = std::min(fraction, 1.0) * kTop;
    if (hardEdge_)
        std::fill_n(coverage_.begin(), levelOf(progress), kTop);
    else
        advanceSoftEdge(progress);
    int changes = 0;
    for (int level = 0; level < kLevels; ++level) {
        const MixWeight weight = mixWeightOf(coverage_[level]);
        // A running count: if only levels 10 and 11 changed, entries 9, 10 and 11 hold 0, 1 and 2.
        changes += std::exchange(weights_[level], weight) != weight;
        changesUpTo_[level] = changes;
    }
    // The number goes up at each change of weight and never down, so two levels with equal numbers
    // have one weight throughout the range between them.
    for (int level = 1; level < kLevels; ++level)
        plateau_[level] = plateau_[level - 1] + (weights_[level] != weights_[level - 1]);
}

// Works on whole stretches, so the rectangle may be wider than the real change but does not miss
// any. An empty one means that no weight changed.
QRect Wipe::lastChange(int top, int bottom) const {
    const int width = levels_.width();
    const int spansPerRow = width / kSpanLength;
    const bool anyChange = changesUpTo_.back() > 0;
    int left = width, right = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, levels_.height()) && anyChange; ++y) {
        const Span* row = spans_.data() + y * spansPerRow;
        for (int i = 0; i < spansPerRow; ++i) {
            const Span span = row[i];
            // The count at the greatest level less the count below the least is the number of
            // changed levels in between. Level 0 has nothing below it.
            const int below = span.least > 0 ? changesUpTo_[span.least - 1] : 0;
            if (changesUpTo_[span.greatest] > below) {
                left = std::min(left, i * kSpanLength);
                right = std::max(right, (i + 1) * kSpanLength);
            }
        }
        // What is left of a row after its last whole stretch is taken as changed.
        if (spansPerRow * kSpanLength < width) {
            left = std::min(left, spansPerRow * kSpanLength);
            right = width;
        }
    }
    return left < right ? QRect(left, top, right - left, bottom - top) : QRect();
}

// Levels below `low` get the full ramp, and from there it falls towards `high`. When the two are
// equal, every level visited is below `low`, so the division by zero is not reached.
void Wipe::advanceSoftEdge(double progress) {
    constexpr double kFullRed = 0xFF0000;
    const int low = levelOf(progress - vague_ * kTop);
    const int high = levelOf(progress + vague_ * kTop);
    for (int level = 0; level < high; ++level) {
        // The ramp is a whole colour added to the rule's green and blue, which can carry into red.
        const double ramp = level < low ? kFullRed : kFullRed / (high - low) * (high - level);
        // With low 100, high 200 and level 150 the ramp is 0x7F8000. The mask is 127, or 128 if
        // the rule's green is at least 0x80. The sum stays below 0x1000000, so the mask fits a
        // byte.
        const int mask = (int(std::min(ramp, kFullRed)) + greenAndBlue_[level]) >> 16;
        // Lays the mask over what is covered already, rounding to nearest: coverage 100 under mask
        // 51 becomes 51 + 80 = 131. It cannot pass 255.
        coverage_[level] = std::uint8_t(mask + (coverage_[level] * (kTop - mask) + 127) / kTop);
    }
}

// `out` is indexed by the pixel's x in the row, not from `left`. Whole stretches are written, so
// pixels on either side of the range may be written too.
void Wipe::weights(int y, MixWeight* __restrict out, int left, int right) const {
    const std::uint8_t* row = levels_.constScanLine(y);
    const int width = levels_.width();
    const auto lookUp = [&](int start, int count) {
#pragma GCC unroll 8
        for (int x = start; x < start + count; ++x)
            out[x] = weights_[row[x]];
    };
    const int first = std::max(left, 0) / kSpanLength;
    const Span* span = spans_.data() + y * (width / kSpanLength) + first;
    int x = first * kSpanLength;
    for (; x + kSpanLength <= width && x < right; x += kSpanLength, ++span) {
        if (plateau_[span->least] != plateau_[span->greatest]) {
            lookUp(x, kSpanLength);
            continue;
        }
        // Unrolled this becomes vector stores, which std::fill_n does not.
        const MixWeight weight = weights_[span->least];
#pragma GCC unroll 64
        for (int i = 0; i < kSpanLength; ++i)
            (out + x)[i] = weight;
    }
    // The tail has no span, so it is looked up pixel by pixel. When the width is a multiple of 64
    // the count here is 0.
    if (x + kSpanLength > width)
        lookUp(x, width - x);
}

} // namespace kv
