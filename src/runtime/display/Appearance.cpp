/*
 * Translates blend modes to and from their names and applies colour transforms to images. apply()
 * builds one table of 256 results for each channel, then looks up every drawn pixel in them, so
 * the cost per pixel does not depend on the transform.
 */
#include "runtime/display/Appearance.h"

#include <array>
#include <span>

namespace kv {

namespace {

// In the order of BlendMode.
constexpr QStringView kBlendModeNames[] = {u"normal",     u"layer",     u"darken",
                                           u"difference", u"hardlight", u"lighten",
                                           u"multiply",   u"overlay",   u"screen"};

// Results are limited before the cast and lose their fraction: 100 * 0.5 + 10.7 gives 60.
std::array<uchar, 256> channelTable(double multiplier, double offset) {
    std::array<uchar, 256> table{};
    for (int value = 0; value < 256; ++value) {
        const double result = value * multiplier + offset;
        table[value] = result > 0 ? uchar(std::min(result, 255.0)) : 0;
    }
    return table;
}

} // namespace

QString blendModeName(BlendMode mode) {
    return kBlendModeNames[int(mode)].toString();
}

std::optional<BlendMode> blendModeByName(QStringView name) {
    // The match is exact, case included.
    const auto* found = std::ranges::find(kBlendModeNames, name);
    if (found == std::end(kBlendModeNames))
        return std::nullopt;
    return BlendMode(found - kBlendModeNames);
}

bool ColorTransform::onlyFades() const {
    // Compares with a transform that differs from the default in alphaMultiplier alone, so any
    // offset or colour multiplier rules it out. Above 1, alpha would have to be limited pixel by
    // pixel.
    return alphaMultiplier <= 1 && *this == ColorTransform{.alphaMultiplier = alphaMultiplier};
}

void ColorTransform::apply(QImage& image) const {
    const auto red = channelTable(redMultiplier, redOffset);
    const auto green = channelTable(greenMultiplier, greenOffset);
    const auto blue = channelTable(blueMultiplier, blueOffset);
    const auto alpha = channelTable(alphaMultiplier, alphaOffset);
    for (int y = 0; y < image.height(); ++y) {
        for (QRgb& pixel : std::span(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width())) {
            // An alphaOffset above 0 would otherwise fill the empty parts with colour.
            if (pixel == 0)
                continue;
            // The tables hold results for plain colours, so the pixel is unpremultiplied for the
            // lookup and premultiplied again after it.
            const QRgb in = qUnpremultiply(pixel);
            pixel = qRgba(red[qRed(in)], green[qGreen(in)], blue[qBlue(in)], alpha[qAlpha(in)]);
            if (qAlpha(pixel) != 255)
                pixel = qPremultiply(pixel);
        }
    }
}

} // namespace kv
