#include "runtime/display/BoxBlur.h"

#include "runtime/display/PixelLanes.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace kv {

namespace {

// The picture is blurred in strips of this many bytes across. A strip stays in the cache for all
// its passes, and the loops across it have a fixed length, so the compiler turns them into vectors.
constexpr int kStripBytes = 64;
using Slice = std::array<uchar, kStripBytes>;

// Slices on each side of a strip that stay transparent, so that no loop has to mind the ends.
constexpr int kPadding = 129;

int reachOf(double box, int passes) {
    if (box <= 1)
        return 0;
    // After many passes nothing visible gets as far as it could in theory.
    return int(std::min(std::ceil((box - 1) / 2) * passes, std::ceil(box * std::sqrt(passes))));
}

KV_ALSO_FOR_AVX2 void blurOnce(const Slice* __restrict in, Slice* __restrict out, int length,
                               double box) {
    // The box holds whole pixels out to `radius`, and a share of the next on each side.
    const int radius = int((box - 1) / 2);
    const float whole = float(1 / box), share = float(((box - 1) / 2 - radius) / box);
    std::array<quint16, kStripBytes> sum{};
    for (int at = 0; at <= radius; ++at)
        for (int i = 0; i < kStripBytes; ++i)
            sum[i] += in[at][i];
    for (int at = 0; at < length; ++at) {
        const Slice &before = in[at - radius - 1], &first = in[at - radius],
                    &after = in[at + radius + 1];
        for (int i = 0; i < kStripBytes; ++i) {
            out[at][i] = uchar(int(sum[i] * whole + float(before[i] + after[i]) * share + 0.5f));
            sum[i] += after[i] - first[i];
        }
    }
}

// Blurs `lines` lines of `length` pixels each. The steps are in pixels.
template <typename Pixel>
void blurLines(Pixel* pixels, int lines, qsizetype lineStep, int length, qsizetype step, double box,
               int passes) {
    constexpr int kLinesPerStrip = kStripBytes / sizeof(Pixel);
    if (box <= 1)
        return;
    std::vector<Slice> first(length + 2 * kPadding), second(first.size());
    Slice *in = &first[kPadding], *out = &second[kPadding];
    for (int line = 0; line < lines; line += kLinesPerStrip) {
        const int count = std::min(kLinesPerStrip, lines - line);
        Pixel* strip = pixels + line * lineStep;
        for (int at = 0; at < length; ++at)
            for (int i = 0; i < count; ++i)
                std::memcpy(&in[at][i * sizeof(Pixel)], &strip[at * step + i * lineStep],
                            sizeof(Pixel));
        for (int pass = 0; pass < passes; ++pass) {
            blurOnce(in, out, length, box);
            std::swap(in, out);
        }
        for (int at = 0; at < length; ++at)
            for (int i = 0; i < count; ++i)
                std::memcpy(&strip[at * step + i * lineStep], &in[at][i * sizeof(Pixel)],
                            sizeof(Pixel));
    }
}

template <typename Pixel>
void blurImage(QImage& image, const BoxBlur& blur) {
    auto* pixels = reinterpret_cast<Pixel*>(image.bits());
    const qsizetype row = image.bytesPerLine() / qsizetype(sizeof(Pixel));
    blurLines(pixels, image.height(), row, image.width(), 1, blur.width, blur.passes);
    blurLines(pixels, image.width(), 1, image.height(), row, blur.height, blur.passes);
}

} // namespace

QMargins BoxBlur::reach() const {
    const int x = reachOf(width, passes), y = reachOf(height, passes);
    return {x, y, x, y};
}

void BoxBlur::apply(QImage& image) const {
    Q_ASSERT(width <= 255 && height <= 255);
    image.depth() == 8 ? blurImage<uchar>(image, *this) : blurImage<QRgb>(image, *this);
}

} // namespace kv
