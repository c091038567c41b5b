#include "layers/TransitionView.h"

#include "layers/Wipe.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace kv {
namespace {

// Few enough for the strip to stay in the processor's cache on its way to the screen.
constexpr int kStripRows = 8;

#if defined(__x86_64__)
#define KV_ALSO_FOR_AVX2 [[gnu::target_clones("avx2", "default")]]
#else
#define KV_ALSO_FOR_AVX2
#endif

constexpr int kLanes = 8;
using Channels = std::uint16_t __attribute__((vector_size(kLanes * sizeof(QRgb))));

// Every other channel is worked on at a time, each with 16 bits of room.
[[gnu::always_inline]] inline void mixLanes(QRgb* out, const QRgb* from, const QRgb* to,
                                            const MixWeight* weights, int count) {
    Channels a{}, b{}, weight{};
    const std::size_t bytes = std::size_t(count) * sizeof(QRgb);
    std::memcpy(&a, from, bytes);
    std::memcpy(&b, to, bytes);
    std::memcpy(&weight, weights, bytes);
    const Channels rest = 256 - weight;
    const Channels even = (a & 0xFF) * rest + (b & 0xFF) * weight + 128;
    const Channels odd = (a >> 8) * rest + (b >> 8) * weight + 128;
    const Channels mixed = (even >> 8) | (odd & 0xFF00);
    std::memcpy(out, &mixed, bytes);
}

KV_ALSO_FOR_AVX2 void mixRow(QRgb* out, const QRgb* from, const QRgb* to, const MixWeight* weights,
                             int count) {
    int x = 0;
    for (; x + kLanes <= count; x += kLanes)
        mixLanes(out + x, from + x, to + x, weights + x, kLanes);
    for (; x < count; ++x)
        mixLanes(out + x, from + x, to + x, weights + x, 1);
}

const QRgb* pixelAt(const QImage& image, QPoint point) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(point.y())) + point.x();
}

} // namespace

void TransitionView::resize(QSize size) {
    size_ = size;
    before_ = after_ = {};
    wipe_.reset();
    invalidate();
}

QImage& TransitionView::prepared(QImage& picture) {
    if (picture.isNull())
        picture = QImage(size_, QImage::Format_RGB32);
    invalidate();
    return picture;
}

void TransitionView::showFade(double fraction) {
    wipe_.reset();
    fade_ = std::uint8_t(qRound(std::clamp(fraction, 0.0, 1.0) * 255));
    invalidate();
}

void TransitionView::showWipe(std::shared_ptr<const Wipe> wipe) {
    wipe_ = std::move(wipe);
    invalidate();
}

void TransitionView::paintContent(QPainter& painter) const {
    QRect area = contentBounds().toRect();
    if (painter.hasClipping())
        area &= painter.clipBoundingRect().toAlignedRect();

    QImage strip(area.width(), kStripRows, QImage::Format_RGB32);
    std::vector<MixWeight> weights(std::size_t(size_.width()), mixWeightOf(fade_));
    for (int top = area.top(); top <= area.bottom(); top += kStripRows) {
        const int rows = std::min(kStripRows, area.bottom() + 1 - top);
        for (int row = 0; row < rows; ++row) {
            const QPoint start(area.left(), top + row);
            if (wipe_)
                wipe_->weights(start.y(), weights.data());
            mixRow(reinterpret_cast<QRgb*>(strip.scanLine(row)), pixelAt(before_, start),
                   pixelAt(after_, start), weights.data() + start.x(), area.width());
        }
        painter.drawImage(area.left(), top, strip, 0, 0, area.width(), rows);
    }
}

} // namespace kv
