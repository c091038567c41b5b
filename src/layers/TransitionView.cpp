#include "layers/TransitionView.h"

#include "layers/Wipe.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kv {
namespace {

// A wipe repaints in so many bands of rows, each as wide as what changed in it.
constexpr int kBands = 8;
// Pictures are compared in stretches of so many pixels.
constexpr int kStretch = 64;

[[gnu::always_inline]] inline void mixSome(QRgb* out, const QRgb* from, const QRgb* to,
                                           const MixWeight* weights, int count) {
    PixelLanes mixed{}, other{}, shares{};
    const std::size_t bytes = std::size_t(count) * sizeof(QRgb);
    std::memcpy(&mixed, from, bytes);
    std::memcpy(&other, to, bytes);
    std::memcpy(&shares, weights, bytes);
    mixLanes(mixed, other, shares);
    std::memcpy(out, &mixed, bytes);
}

KV_ALSO_FOR_AVX2 void mixRow(QRgb* out, const QRgb* from, const QRgb* to, const MixWeight* weights,
                             int count) {
    int x = 0;
    for (; x + kLanes <= count; x += kLanes)
        mixSome(out + x, from + x, to + x, weights + x, kLanes);
    for (; x < count; ++x)
        mixSome(out + x, from + x, to + x, weights + x, 1);
}

// Each frame reads both pictures whole, and with pages of 4 KiB a good part of that goes into
// finding where they lie. Huge pages, where the system lends them, cut it down.
QImage onHugePages(QSize size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    const std::size_t bytesPerLine = std::size_t(std::max(size.width(), 0)) * sizeof(QRgb);
    const std::size_t bytes = bytesPerLine * std::size_t(std::max(size.height(), 0));
    if (bytes < kHugePage)
        return QImage(size, QImage::Format_RGB32);
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (void* pixels = std::aligned_alloc(kHugePage, whole)) {
        madvise(pixels, whole, MADV_HUGEPAGE);
        return QImage(static_cast<uchar*>(pixels), size.width(), size.height(),
                      qsizetype(bytesPerLine), QImage::Format_RGB32, std::free, pixels);
    }
#endif
    return QImage(size, QImage::Format_RGB32);
}

const QRgb* pixelAt(const QImage& image, QPoint point) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(point.y())) + point.x();
}

// The painter's image, if to draw on it now is no more than to copy pixels into a rectangle.
QImage* plainTargetOf(const QPainter& painter) {
    auto* image = dynamic_cast<QImage*>(painter.device());
    const bool plain = image && image->format() == QImage::Format_RGB32 &&
                       painter.transform().isIdentity() && painter.opacity() == 1 &&
                       painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
                       painter.clipRegion().rectCount() <= 1;
    return plain ? image : nullptr;
}

} // namespace

void TransitionView::resize(QSize size) {
    size_ = size;
    before_ = after_ = {};
    wipe_.reset();
    differences_.reset();
    invalidate();
}

QImage& TransitionView::prepared(QImage& picture) {
    if (picture.isNull())
        picture = onHugePages(size_);
    differences_.reset();
    invalidate();
    return picture;
}

void TransitionView::showFade(double fraction) {
    const auto fade = std::uint8_t(qRound(std::clamp(fraction, 0.0, 1.0) * 255));
    const bool wasFading = !wipe_;
    if (std::exchange(fade_, fade) == fade && wasFading)
        return;
    wipe_.reset();
    if (!wasFading)
        return invalidate();
    // Where the two pictures agree, every step of a fade shows the same.
    if (!differences_)
        differences_ = differences();
    for (const QRect part : *differences_)
        invalidatePixels(part);
}

// In bands of rows, each as wide as the stretches in which the two pictures differ.
std::vector<QRect> TransitionView::differences() const {
    std::vector<QRect> parts;
    const QRect content = contentBounds().toRect();
    const int width = content.width();
    const auto differ = [&](int y, int x, int count) {
        return std::memcmp(pixelAt(before_, {x, y}), pixelAt(after_, {x, y}),
                           std::size_t(count) * sizeof(QRgb)) != 0;
    };
    const int bandHeight = (content.height() + kBands - 1) / kBands;
    for (int top = 0; top < content.height(); top += bandHeight) {
        const int bottom = std::min(top + bandHeight, content.height());
        int left = width, right = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < left; x += kStretch) {
                if (differ(y, x, std::min(kStretch, width - x))) {
                    left = x;
                    break;
                }
            }
            for (int end = width; end > std::max(right, left); end -= kStretch) {
                const int start = std::max(end - kStretch, 0);
                if (differ(y, start, end - start)) {
                    right = end;
                    break;
                }
            }
        }
        if (left < right)
            parts.emplace_back(left, top, right - left, bottom - top);
    }
    return parts;
}

void TransitionView::showWipe(std::shared_ptr<const Wipe> wipe) {
    if (wipe != wipe_) {
        wipe_ = std::move(wipe);
        return invalidate();
    }
    // Most of a wipe stands still from one frame to the next, and so does most of the screen.
    const int bandHeight = (size_.height() + kBands - 1) / kBands;
    for (int top = 0; top < size_.height(); top += bandHeight)
        invalidatePixels(wipe_->lastChange(top, std::min(top + bandHeight, size_.height())));
}

void TransitionView::paintContent(QPainter& painter) const {
    QRect area = contentBounds().toRect();
    if (painter.hasClipping())
        area &= painter.clipBoundingRect().toAlignedRect();

    weights_.assign(std::size_t(size_.width()), mixWeightOf(fade_));
    MixWeight* const weights = weights_.data();
    const auto mixInto = [&](QImage& target, QPoint origin) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (wipe_)
                wipe_->weights(y, weights, area.left(), area.right() + 1);
            const QPoint start(area.left(), y);
            mixRow(reinterpret_cast<QRgb*>(target.scanLine(y - origin.y())) + (start - origin).x(),
                   pixelAt(before_, start), pixelAt(after_, start), weights + start.x(),
                   area.width());
        }
    };
    if (QImage* screen = plainTargetOf(painter); screen && screen->rect().contains(area))
        return mixInto(*screen, {});
    QImage mixed(area.size(), QImage::Format_RGB32);
    mixInto(mixed, area.topLeft());
    painter.drawImage(area.topLeft(), mixed);
}

} // namespace kv
