#include "runtime/display/TurnedPicture.h"

#include "runtime/display/PixelLanes.h"
#include "runtime/display/Pixels.h"

#include <QPainter>

#include <cstring>

namespace kv {
namespace {

constexpr int kStripRows = 16;
constexpr int kFractionBits = 16;
// In pixels of the picture for one of the screen. It keeps the fixed-point numbers in range.
constexpr double kLongestStep = 4096;
// Edges are as soft as one of the picture's pixels, which is a blur once those are large.
constexpr double kShortestStep = 0.48;

// A place in the picture, or a step through it, in fixed point.
struct Place {
    explicit Place(QPointF point)
        : u(std::llround(point.x() * (1 << kFractionBits))),
          v(std::llround(point.y() * (1 << kFractionBits))) {}

    std::int64_t u, v;
};

struct Source {
    // Beyond its edges the picture is clear.
    QRgb pixelAt(std::int64_t x, std::int64_t y) const {
        return x >= 0 && x < width && y >= 0 && y < height ? pixels[y * stride + x] : 0;
    }
    bool hasAllFourAround(std::int64_t u, std::int64_t v) const {
        return u >= 0 && v >= 0 && (u >> kFractionBits) < width - 1 &&
               (v >> kFractionBits) < height - 1;
    }

    const QRgb* pixels;
    std::int64_t stride, width, height;
};

// Writes whole groups of lanes, so `out` needs room for `count` rounded up.
KV_ALSO_FOR_AVX2 void sampleRow(QRgb* out, int count, Source source, Place at, Place step) {
    using Pairs = std::uint64_t __attribute__((vector_size(sizeof(PixelLanes))));
    constexpr PixelLanes kLaneNumbers{0, 1, 2, 3, 4, 5, 6, 7};
    PixelLanes u = std::uint32_t(at.u) + kLaneNumbers * std::uint32_t(step.u);
    PixelLanes v = std::uint32_t(at.v) + kLaneNumbers * std::uint32_t(step.v);

    for (int done = 0; done < count; done += kLanes) {
        // For each lane, two pixels side by side in the row above the place and two in that below.
        std::uint64_t above[kLanes], below[kLanes];
        const bool inside =
            source.hasAllFourAround(at.u, at.v) &&
            source.hasAllFourAround(at.u + (kLanes - 1) * step.u, at.v + (kLanes - 1) * step.v);
        if (inside) {
#pragma GCC unroll 8
            for (int lane = 0; lane < kLanes; ++lane, at.u += step.u, at.v += step.v) {
                const QRgb* pixel = source.pixels + (at.v >> kFractionBits) * source.stride +
                                    (at.u >> kFractionBits);
                std::memcpy(&above[lane], pixel, sizeof above[lane]);
                std::memcpy(&below[lane], pixel + source.stride, sizeof below[lane]);
            }
        } else {
#pragma GCC unroll 8
            for (int lane = 0; lane < kLanes; ++lane, at.u += step.u, at.v += step.v) {
                const std::int64_t x = at.u >> kFractionBits, y = at.v >> kFractionBits;
                const std::uint32_t upper[] = {source.pixelAt(x, y), source.pixelAt(x + 1, y)};
                const std::uint32_t lower[] = {source.pixelAt(x, y + 1),
                                               source.pixelAt(x + 1, y + 1)};
                std::memcpy(&above[lane], upper, sizeof upper);
                std::memcpy(&below[lane], lower, sizeof lower);
            }
        }

        const PixelLanes across = (u >> 8 & 0xFF) * kInBothHalves;
        const auto mixPairs = [&](PixelLanes & mixed, const std::uint64_t* p)
            __attribute__((always_inline)) {
            const auto first = PixelLanes(Pairs{p[0], p[1], p[4], p[5]});
            const auto second = PixelLanes(Pairs{p[2], p[3], p[6], p[7]});
            mixed = __builtin_shufflevector(first, second, 0, 2, 8, 10, 4, 6, 12, 14);
            mixLanes(mixed, __builtin_shufflevector(first, second, 1, 3, 9, 11, 5, 7, 13, 15),
                     across);
        };
        PixelLanes upper, lower;
        mixPairs(upper, above);
        mixPairs(lower, below);
        mixLanes(upper, lower, (v >> 8 & 0xFF) * kInBothHalves);
        std::memcpy(out + done, &upper, sizeof upper);
        u += std::uint32_t(kLanes * step.u);
        v += std::uint32_t(kLanes * step.v);
    }
}

// Narrows [first, last) to the x at which start + x * step lies between -1 and `extent`.
void narrow(double& first, double& last, double start, double step, int extent) {
    if (step == 0) {
        last = start > -1 && start < extent ? last : first;
        return;
    }
    const double a = (-1 - start) / step, b = (extent - start) / step;
    first = std::max(first, std::floor(std::min(a, b)));
    last = std::min(last, std::ceil(std::max(a, b)));
}

} // namespace

bool drawTurnedPicture(QPainter& painter, const QImage& picture, const QTransform& transform) {
    // From the centres of the screen's pixels to those of the picture's.
    const QTransform back = QTransform::fromTranslate(0.5, 0.5) * transform.inverted() *
                            QTransform::fromTranslate(-0.5, -0.5);
    const QPointF step(back.m11(), back.m12());
    const double shortestStep =
        std::min(std::hypot(back.m11(), back.m21()), std::hypot(back.m12(), back.m22()));
    if ((picture.format() != QImage::Format_RGB32 &&
         picture.format() != QImage::Format_ARGB32_Premultiplied) ||
        !transform.isAffine() || !transform.isInvertible() ||
        !(step.manhattanLength() + std::abs(back.m21()) + std::abs(back.m22()) < kLongestStep &&
          shortestStep > kShortestStep))
        return false;

    painter.save();
    painter.resetTransform();
    QRect area = outerPixels(transform.mapRect(QRectF(picture.rect()).adjusted(-1, -1, 1, 1))) &
                 QRect(0, 0, painter.device()->width(), painter.device()->height());
    if (painter.hasClipping())
        area &= painter.clipBoundingRect().toAlignedRect();

    const Source source{reinterpret_cast<const QRgb*>(picture.constBits()),
                        picture.bytesPerLine() / qsizetype(sizeof(QRgb)), picture.width(),
                        picture.height()};
    QImage strip(area.width() + kLanes, kStripRows, QImage::Format_ARGB32_Premultiplied);
    for (int top = area.top(); top <= area.bottom(); top += kStripRows) {
        const int rows = std::min(kStripRows, area.bottom() + 1 - top);
        int left = area.right() + 1, right = area.left();
        for (int y = top; y < top + rows; ++y) {
            const QPointF start = back.map(QPointF(0, y));
            double first = area.left(), last = area.right() + 1;
            narrow(first, last, start.x(), step.x(), picture.width());
            narrow(first, last, start.y(), step.y(), picture.height());
            if (first < last) {
                left = std::min(left, int(first));
                right = std::max(right, int(last));
            }
        }
        if (left >= right)
            continue;
        for (int row = 0; row < rows; ++row) {
            sampleRow(reinterpret_cast<QRgb*>(strip.scanLine(row)), right - left, source,
                      Place(back.map(QPointF(left, top + row))), Place(step));
        }
        painter.drawImage(left, top, strip, 0, 0, right - left, rows);
    }
    painter.restore();
    return true;
}

} // namespace kv
