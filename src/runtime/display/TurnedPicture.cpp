#include "runtime/display/TurnedPicture.h"

#include "runtime/display/PixelLanes.h"
#include "runtime/display/Pixels.h"

#include <QPainter>

#include <bit>
#include <cstring>
#include <limits>

namespace kv {
namespace {

constexpr int kStripRows = 16;
constexpr int kFractionBits = 16;
// In pixels of the picture for one of the screen. It keeps the fixed-point numbers in range.
constexpr double kLongestStep = 4096;
// Edges are as soft as one of the picture's pixels, which is a blur once those are large.
constexpr double kShortestStep = 0.48;
// Places in the picture are kept in 32 bits, with room for a step or two beyond its edges.
constexpr int kLongestSide = 1 << 14;

using Signed = std::int32_t __attribute__((vector_size(sizeof(PixelLanes))));
using Halves = std::uint16_t __attribute__((vector_size(sizeof(PixelLanes))));
using Pairs = std::uint64_t __attribute__((vector_size(sizeof(PixelLanes))));

// A place in the picture, or a step through it, in fixed point.
struct Place {
    Place() = default;
    explicit Place(QPointF point)
        : u(std::int32_t(std::lround(point.x() * (1 << kFractionBits)))),
          v(std::int32_t(std::lround(point.y() * (1 << kFractionBits)))) {}

    std::int32_t u = 0, v = 0;
};

struct Source {
    // Beyond its edges the picture is clear.
    QRgb pixelAt(std::int32_t x, std::int32_t y) const {
        return std::uint32_t(x) < std::uint32_t(width) && std::uint32_t(y) < std::uint32_t(height)
                   ? pixels[y * stride + x]
                   : 0;
    }

    const QRgb* pixels;
    std::int32_t stride, width, height;
};

// Each pixel's channels are worked on in 16 bits, in two sets: blue and red, and green and alpha.
// The sets stay apart from the first mixing to the end, and each value in them below 256. All is by
// reference, since the two compilations pass vectors differently.
struct Split {
    Split() = default;
    explicit Split(const PixelLanes& pixels)
        : even(Halves(pixels) & 0xFF), odd(Halves(pixels) >> 8) {}

    void join(PixelLanes& pixels) const { pixels = PixelLanes(even | odd << 8); }

    Halves even, odd;
};

// Either half of each pixel's 32 bits, in both.
[[gnu::always_inline]] inline void lowerInBoth(Halves& halves) {
    halves = __builtin_shufflevector(halves, halves, 0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12,
                                     14, 14);
}
[[gnu::always_inline]] inline void upperInBoth(Halves& halves) {
    halves = __builtin_shufflevector(halves, halves, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13,
                                     15, 15);
}

// Mixes `b` into `a`, weighing them so that the two weights make at most 256.
[[gnu::always_inline]] inline void weigh(Split& a, const Halves& weight, const Split& b,
                                         const Halves& otherWeight) {
    a.even = (a.even * weight + b.even * otherWeight + 128) >> 8;
    a.odd = (a.odd * weight + b.odd * otherWeight + 128) >> 8;
}

// Puts premultiplied `source` over `target`, whose share is worked out to the nearest of 255ths.
[[gnu::always_inline]] inline void blend(PixelLanes& target, const Split& source) {
    Halves clear = source.odd;
    upperInBoth(clear);
    clear = 255 - clear;
    Split behind(target);
    const auto takeShare = [&](Halves & x) __attribute__((always_inline)) {
        x *= clear;
        x = (x + (x >> 8) + 128) >> 8;
    };
    takeShare(behind.even);
    takeShare(behind.odd);
    behind.even += source.even;
    behind.odd += source.odd;
    behind.join(target);
}

// Samples the picture smoothly at `count` places along a row, from `at` on by `step`, fades what it
// finds by `opacity` (from 0 to 255) and puts that over `out`. Groups of lanes wholly inside the
// picture read their pixels without looking at its edges. Clear samples are blended like any other:
// looking for them costs more than it saves once an outline has cut off the clear ends of the row.
KV_ALSO_FOR_AVX2 void blendRow(QRgb* out, int count, Source source, Place at, Place step,
                               std::uint32_t opacity) {
    constexpr PixelLanes kLaneNumbers{0, 1, 2, 3, 4, 5, 6, 7};
    PixelLanes u = std::uint32_t(at.u) + kLaneNumbers * std::uint32_t(step.u);
    PixelLanes v = std::uint32_t(at.v) + kLaneNumbers * std::uint32_t(step.v);
    const std::uint32_t lastX = source.width - 1, lastY = source.height - 1;
    const std::uint32_t groupStepU = kLanes * std::uint32_t(step.u);
    const std::uint32_t groupStepV = kLanes * std::uint32_t(step.v);
    // The first lane and the last, followed apart from the vectors, which are dear to read.
    std::uint32_t firstU = at.u, firstV = at.v;
    const std::uint32_t spanU = (kLanes - 1) * std::uint32_t(step.u);
    const std::uint32_t spanV = (kLanes - 1) * std::uint32_t(step.v);
    // From 0 to 256.
    const auto fade = Halves{} + std::uint16_t(opacity + (opacity >> 7));

    for (int done = 0; done < count; done += kLanes, u += groupStepU, v += groupStepV,
             firstU += groupStepU, firstV += groupStepV) {
        const auto x = Signed(u) >> kFractionBits, y = Signed(v) >> kFractionBits;
        const int lanes = std::min(kLanes, count - done);
        const auto whole = [](std::uint32_t place) { return std::int32_t(place) >> kFractionBits; };
        // For each lane, two pixels side by side in the row above the place and two in that below;
        // the lanes in the order that the mixing below wants them.
        Pairs above0, above1, below0, below1;
        // The picture is convex, so the first and the last lane tell for all between.
        if (lanes == kLanes && std::uint32_t(whole(firstU)) < lastX &&
            std::uint32_t(whole(firstV)) < lastY && std::uint32_t(whole(firstU + spanU)) < lastX &&
            std::uint32_t(whole(firstV + spanV)) < lastY) {
            const Signed offsets = y * source.stride + x;
            const auto pairAt = [&](int lane, int below) __attribute__((always_inline)) {
                std::uint64_t pair;
                std::memcpy(&pair, source.pixels + offsets[lane] + below * source.stride,
                            sizeof pair);
                return pair;
            };
            above0 = Pairs{pairAt(0, 0), pairAt(1, 0), pairAt(4, 0), pairAt(5, 0)};
            above1 = Pairs{pairAt(2, 0), pairAt(3, 0), pairAt(6, 0), pairAt(7, 0)};
            below0 = Pairs{pairAt(0, 1), pairAt(1, 1), pairAt(4, 1), pairAt(5, 1)};
            below1 = Pairs{pairAt(2, 1), pairAt(3, 1), pairAt(6, 1), pairAt(7, 1)};
        } else {
            const auto pairAt = [&](int lane, int below) __attribute__((always_inline)) {
                const std::uint32_t pair[] = {source.pixelAt(x[lane], y[lane] + below),
                                              source.pixelAt(x[lane] + 1, y[lane] + below)};
                return std::bit_cast<std::uint64_t>(pair);
            };
            above0 = Pairs{pairAt(0, 0), pairAt(1, 0), pairAt(4, 0), pairAt(5, 0)};
            above1 = Pairs{pairAt(2, 0), pairAt(3, 0), pairAt(6, 0), pairAt(7, 0)};
            below0 = Pairs{pairAt(0, 1), pairAt(1, 1), pairAt(4, 1), pairAt(5, 1)};
            below1 = Pairs{pairAt(2, 1), pairAt(3, 1), pairAt(6, 1), pairAt(7, 1)};
        }

        // Across first, then down; the fading rides on the weights of the two rows.
        Halves across = Halves(u) >> 8, down = Halves(v) >> 8;
        lowerInBoth(across);
        lowerInBoth(down);
        const Halves stay = 256 - across;
        down = (down * fade + 128) >> 8;
        const Halves up = fade - down;
        const auto mixAcross = [&](Split & mixed, const Pairs& p0, const Pairs& p1)
            __attribute__((always_inline)) {
            const auto first = PixelLanes(p0), second = PixelLanes(p1);
            mixed = Split(__builtin_shufflevector(first, second, 0, 2, 8, 10, 4, 6, 12, 14));
            weigh(mixed, stay,
                  Split(__builtin_shufflevector(first, second, 1, 3, 9, 11, 5, 7, 13, 15)), across);
        };
        Split sample, lower;
        mixAcross(sample, above0, above1);
        mixAcross(lower, below0, below1);
        weigh(sample, up, lower, down);

        PixelLanes target{};
        if (lanes == kLanes) {
            std::memcpy(&target, out + done, sizeof target);
            blend(target, sample);
            std::memcpy(out + done, &target, sizeof target);
        } else {
            std::memcpy(&target, out + done, lanes * sizeof(QRgb));
            blend(target, sample);
            std::memcpy(out + done, &target, lanes * sizeof(QRgb));
        }
    }
}

// Narrows [first, last) to the x at which start + x / across lies between -1 and `extent`. `across`
// is one over the step, which saves dividing for every row, or 0 for a step too short to matter.
void narrow(double& first, double& last, double start, double across, int extent) {
    if (across == 0) {
        last = start > -1 && start < extent ? last : first;
        return;
    }
    const double a = (-1 - start) * across, b = (extent - start) * across;
    first = std::max(first, std::floor(std::min(a, b)));
    last = std::min(last, std::ceil(std::max(a, b)));
}

// Where a row of the target shows the picture, and where in the picture its first pixel lies.
struct Span {
    int left, right;
    Place at;
};

// The place `count` steps on from `at`, as blendRow comes to it.
Place stepped(Place at, Place step, int count) {
    at.u = std::int32_t(std::uint32_t(at.u) + std::uint32_t(count) * std::uint32_t(step.u));
    at.v = std::int32_t(std::uint32_t(at.v) + std::uint32_t(count) * std::uint32_t(step.v));
    return at;
}

// Whether all samples of the `count` pixels from `at` on come out clear. Pixels that cross more
// rows than this are not looked at.
constexpr int kMostRowsLookedAt = 16;
bool isClear(Place at, Place step, int count, const Source& source, const Outline& outline) {
    const Place last = stepped(at, step, count - 1);
    const int left = std::min(at.u, last.u) >> kFractionBits;
    const int right = (std::max(at.u, last.u) >> kFractionBits) + 1;
    const int top = std::max(std::min(at.v, last.v) >> kFractionBits, 0);
    const int bottom = std::min((std::max(at.v, last.v) >> kFractionBits) + 1, source.height - 1);
    if (bottom - top >= kMostRowsLookedAt)
        return false;
    for (int y = top; y <= bottom; ++y) {
        if (!outline.isClear(y, left, right))
            return false;
    }
    return true;
}

// Leaves out whole groups of lanes at either end of the span whose samples come out clear: first
// by four at a time, then by one.
void trim(Span& span, Place step, const Source& source, const Outline& outline) {
    for (const int count : {4 * kLanes, kLanes}) {
        while (span.right - span.left >= count && isClear(span.at, step, count, source, outline)) {
            span.left += count;
            span.at = stepped(span.at, step, count);
        }
        while (span.right - span.left >= count &&
               isClear(stepped(span.at, step, span.right - span.left - count), step, count, source,
                       outline))
            span.right -= count;
    }
}

// The painter's image, if to draw on it now is no more than to blend pixels within `area`, which
// is then narrowed to where the painter may draw.
QImage* plainTargetOf(QPainter& painter, QRect& area) {
    auto* image = dynamic_cast<QImage*>(painter.device());
    if (!image || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        (image->format() != QImage::Format_RGB32 &&
         image->format() != QImage::Format_ARGB32_Premultiplied))
        return nullptr;
    if (painter.hasClipping()) {
        // Only a clip of whole pixels; a softer one is left to QPainter.
        const QRectF clip = painter.clipBoundingRect();
        if (painter.clipRegion().rectCount() > 1 || clip != QRectF(clip.toAlignedRect()))
            return nullptr;
        area &= clip.toAlignedRect();
    }
    return image;
}

} // namespace

Outline::Outline(const QImage& picture) : key_(picture.cacheKey()) {
    rows_.resize(std::size_t(std::max(0, picture.height())), Row{0, picture.width()});
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        Row& row = rows_[std::size_t(y)];
        while (row.first < row.last && pixels[row.first] == 0)
            ++row.first;
        while (row.last > row.first && pixels[row.last - 1] == 0)
            --row.last;
        if (row.first == row.last)
            row = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    }
}

bool drawTurnedPicture(QPainter& painter, const QImage& picture, const QTransform& transform,
                       const Outline* outline) {
    // From the centres of the screen's pixels to those of the picture's.
    const QTransform back = QTransform::fromTranslate(0.5, 0.5) * transform.inverted() *
                            QTransform::fromTranslate(-0.5, -0.5);
    const QPointF step(back.m11(), back.m12());
    const double shortestStep =
        std::min(std::hypot(back.m11(), back.m21()), std::hypot(back.m12(), back.m22()));
    if ((picture.format() != QImage::Format_RGB32 &&
         picture.format() != QImage::Format_ARGB32_Premultiplied) ||
        picture.width() > kLongestSide || picture.height() > kLongestSide ||
        !transform.isAffine() || !transform.isInvertible() ||
        !(step.manhattanLength() + std::abs(back.m21()) + std::abs(back.m22()) < kLongestStep &&
          shortestStep > kShortestStep))
        return false;

    painter.save();
    painter.resetTransform();
    QRect area = outerPixels(transform.mapRect(QRectF(picture.rect()).adjusted(-1, -1, 1, 1))) &
                 QRect(0, 0, painter.device()->width(), painter.device()->height());
    QImage* target = plainTargetOf(painter, area);
    if (!target && painter.hasClipping())
        area &= painter.clipBoundingRect().toAlignedRect();

    const Source source{reinterpret_cast<const QRgb*>(picture.constBits()),
                        std::int32_t(picture.bytesPerLine() / qsizetype(sizeof(QRgb))),
                        picture.width(), picture.height()};
    if (outline && !outline->describes(picture))
        outline = nullptr;
    // Where in the row the picture shows, if anywhere.
    // A step this short crosses no more than a ten thousandth of a pixel in a row of the longest.
    const auto inverse = [](double step) { return std::abs(step) < 1e-9 ? 0 : 1 / step; };
    const QPointF across(inverse(step.x()), inverse(step.y()));
    const auto spanOf = [&](int y) {
        // As back.map() has it, without its calls.
        const auto map = [&](int x) {
            return QPointF(back.m11() * x + back.m21() * y + back.dx(),
                           back.m12() * x + back.m22() * y + back.dy());
        };
        const QPointF start = map(0);
        double first = area.left(), last = area.right() + 1;
        narrow(first, last, start.x(), across.x(), picture.width());
        narrow(first, last, start.y(), across.y(), picture.height());
        // Only a span that is not empty lies within the area, and so in range.
        if (first >= last)
            return Span{0, 0, {}};
        Span span{int(first), int(last), Place(map(int(first)))};
        if (outline)
            trim(span, Place(step), source, *outline);
        return span;
    };

    if (target) {
        // Straight onto the painter's pixels.
        const auto opacity = std::uint32_t(qRound(painter.opacity() * 255));
        for (int y = area.top(); y <= area.bottom() && opacity > 0; ++y) {
            const Span span = spanOf(y);
            if (span.left < span.right)
                blendRow(reinterpret_cast<QRgb*>(target->scanLine(y)) + span.left,
                         span.right - span.left, source, span.at, Place(step), opacity);
        }
        painter.restore();
        return true;
    }

    // Elsewhere the picture is sampled onto a clear strip, which the painter then draws.
    QImage strip(area.width(), kStripRows, QImage::Format_ARGB32_Premultiplied);
    for (int top = area.top(); top <= area.bottom(); top += kStripRows) {
        const int rows = std::min(kStripRows, area.bottom() + 1 - top);
        Span spans[kStripRows];
        int left = area.right() + 1, right = area.left();
        for (int row = 0; row < rows; ++row) {
            spans[row] = spanOf(top + row);
            if (spans[row].left < spans[row].right) {
                left = std::min(left, spans[row].left);
                right = std::max(right, spans[row].right);
            }
        }
        if (left >= right)
            continue;
        strip.fill(0);
        for (int row = 0; row < rows; ++row) {
            const Span& span = spans[row];
            if (span.left < span.right)
                blendRow(reinterpret_cast<QRgb*>(strip.scanLine(row)) + span.left - left,
                         span.right - span.left, source, span.at, Place(step), 255);
        }
        painter.drawImage(left, top, strip, 0, 0, right - left, rows);
    }
    painter.restore();
    return true;
}

} // namespace kv
