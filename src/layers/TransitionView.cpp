#include "layers/TransitionView.h"

#include "layers/Wipe.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace kv {
namespace {

// Few enough for the strip to stay in the processor's cache on its way to the screen.
constexpr int kStripRows = 8;

constexpr int kLanes = 4;
using Pixels = std::uint32_t __attribute__((vector_size(kLanes * sizeof(QRgb))));
using Channels = std::uint16_t __attribute__((vector_size(sizeof(Pixels))));

// Every other channel is worked on at a time, each with 16 bits of room.
void mixLanes(QRgb* out, const QRgb* from, const QRgb* to, const std::uint8_t* coverage) {
    Channels a, b;
    std::memcpy(&a, from, sizeof a);
    std::memcpy(&b, to, sizeof b);
    using Bytes = std::uint8_t __attribute__((vector_size(sizeof(Pixels))));
    std::uint32_t packed;
    std::memcpy(&packed, coverage, sizeof packed);
    const auto bytes = Bytes(Pixels{packed});
    const auto words = Channels(__builtin_shufflevector(bytes, Bytes{}, 0, 16, 1, 17, 2, 18, 3, 19,
                                                        4, 20, 5, 21, 6, 22, 7, 23));
    Channels weight = __builtin_shufflevector(words, words, 0, 0, 1, 1, 2, 2, 3, 3);
    weight += weight >> 7; // 255 becomes 256, so that the ends are exact
    const Channels rest = 256 - weight;

    const Channels even = (a & 0xFF) * rest + (b & 0xFF) * weight + 128;
    const Channels odd = (a >> 8) * rest + (b >> 8) * weight + 128;
    const Channels mixed = (even >> 8) | (odd & 0xFF00);
    std::memcpy(out, &mixed, sizeof mixed);
}

void mixRow(QRgb* out, const QRgb* from, const QRgb* to, const std::uint8_t* coverage, int count) {
    int x = 0;
    for (; x + kLanes <= count; x += kLanes)
        mixLanes(out + x, from + x, to + x, coverage + x);
    for (; x < count; ++x) {
        QRgb a[kLanes] = {from[x]}, b[kLanes] = {to[x]}, mixed[kLanes];
        const std::uint8_t weights[kLanes] = {coverage[x]};
        mixLanes(mixed, a, b, weights);
        out[x] = mixed[0];
    }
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
    std::vector<std::uint8_t> coverage(std::size_t(area.width()), fade_);
    for (int top = area.top(); top <= area.bottom(); top += kStripRows) {
        const int rows = std::min(kStripRows, area.bottom() + 1 - top);
        for (int row = 0; row < rows; ++row) {
            const QPoint start(area.left(), top + row);
            if (wipe_)
                wipe_->coverage(start, area.width(), coverage.data());
            mixRow(reinterpret_cast<QRgb*>(strip.scanLine(row)), pixelAt(before_, start),
                   pixelAt(after_, start), coverage.data(), area.width());
        }
        painter.drawImage(area.left(), top, strip, 0, 0, area.width(), rows);
    }
}

} // namespace kv
