// The filters that are built on a blur: of the picture itself, or of its silhouette.

#include "runtime/display/Filters.h"
#include "runtime/display/Pixels.h"

#include <QtMath>

namespace kv {

namespace {

// A shadow that falls further than this is off any stage already.
constexpr int kLongestDistance = 4096;

// The angle is in degrees and, as y grows downwards, turns clockwise: 90 points down. The result
// is in whole pixels, so the silhouette can be looked up without interpolation.
QPoint offsetOf(double distance, double angle) {
    const double length = qBound<double>(-kLongestDistance, distance, kLongestDistance);
    const double radians = qDegreesToRadians(angle);
    return nearestPixel(QPointF(std::cos(radians), std::sin(radians)) * length);
}

// The union with empty margins keeps each side from going below 0. A reach of 3 and an offset of
// (5, 0) give -2 on the left, which becomes 0, and 8 on the right.
QMargins marginsAround(const BoxBlur& blur, QPoint offset) {
    return (blur.reach() + QMargins(-offset.x(), -offset.y(), offset.x(), offset.y())) | QMargins();
}

// All four channels times factor / 255, two at a time.
QRgb faded(QRgb pixel, unsigned factor) {
    // Each channel has 16 bits to itself, and 255 * 255 plus the rounding still fits, so nothing
    // carries into its neighbour as long as `factor` is at most 255. Adding the high byte before
    // the shift makes it a rounded division by 255: 200 * 128 gives 100.
    const auto pair = [&](QRgb channels) {
        const QRgb product = (channels & 0x00ff00ff) * factor + 0x00800080;
        return ((product + ((product >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
    };
    return pair(pixel) | pair(pixel >> 8) << 8;
}

// The premultiplied colour for each value of a blurred silhouette.
std::array<QRgb, 256> shadesOf(QRgb color, double alpha, double strength) {
    std::array<QRgb, 256> shades{};
    // The colour is made opaque first, so fading all four channels premultiplies it. With strength
    // 2 and alpha 0.5, value 100 becomes 200, then an opacity of 100.
    for (int value = 0; value < 256; ++value)
        shades[value] =
            faded(color | 0xff000000, unsigned(std::min(value * strength, 255.0) * alpha + 0.5));
    return shades;
}

// The blurred alpha of the object, kept apart from the image so that shade() can overwrite the
// image while reading it.
class Silhouette {
public:
    // area_ may stick out of the image; copy() fills that part with transparency. It is declared
    // before alpha_, which needs it.
    Silhouette(const QImage& image, QRect content, const BoxBlur& blur)
        : area_(content + blur.reach()),
          alpha_(image.convertToFormat(QImage::Format_Alpha8).copy(area_)) {
        blur.apply(alpha_);
        // Taken only after the blur, which writes to the image and could move its pixels.
        bits_ = alpha_.constBits();
        row_ = alpha_.bytesPerLine();
    }

    int at(QPoint point) const {
        const QPoint local = point - area_.topLeft();
        // A negative coordinate turns into a huge unsigned one, so one comparison checks both
        // ends. Points outside count as transparent.
        const bool inside = bits_ && unsigned(local.x()) < unsigned(area_.width()) &&
                            unsigned(local.y()) < unsigned(area_.height());
        return inside ? bits_[local.y() * row_ + local.x()] : 0;
    }

private:
    QRect area_;
    QImage alpha_;
    const uchar* bits_;
    qsizetype row_;
};

// Joins the colour that `shadeAt` gives for each point with the object.
template <typename ShadeAt>
void shade(QImage& image, Bevel::Type where, bool knockout, ShadeAt shadeAt) {
    // Outer lays the object over the colour, Full lays the colour over the object, and Inner does
    // the same but only as far as the object covers. All values are premultiplied, so plain sums
    // stay within 255.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0, width = image.width(); x < width; ++x) {
            const QRgb object = knockout ? 0 : line[x], color = shadeAt(QPoint(x, y));
            // Read from the image and not from `object`, which is 0 under knockout while the
            // object's shape still matters.
            const unsigned cover = qAlpha(line[x]);
            if (where == Bevel::Type::Outer)
                line[x] = object + faded(color, 255 - cover);
            else
                line[x] = faded(object, 255 - qAlpha(color)) +
                          (where == Bevel::Type::Inner ? faded(color, cover) : color);
        }
    }
}

class BlurFilter : public Filter {
public:
    explicit BlurFilter(const BoxBlur& blur) : blur_(blur) {}

    QMargins margins() const override { return blur_.reach(); }
    void apply(QImage& image, QRect) const override { blur_.apply(image); }

private:
    BoxBlur blur_;
};

class DropShadowFilter : public Filter {
public:
    explicit DropShadowFilter(const DropShadow& shadow)
        : shadow_(shadow), offset_(offsetOf(shadow.distance, shadow.angle)) {}

    // An inner shadow stays within the object and needs no room.
    QMargins margins() const override {
        return shadow_.inner ? QMargins() : marginsAround(shadow_.blur, offset_);
    }

    void apply(QImage& image, QRect content) const override {
        const Silhouette silhouette(image, content, shadow_.blur);
        const auto shades = shadesOf(shadow_.color, shadow_.alpha, shadow_.strength);
        // A hidden object leaves its whole shadow visible, including the part beneath it. With
        // knockout the shadow is cut out there instead, which Outer does with an object of 0.
        const bool whole = shadow_.hideObject && !shadow_.knockout;
        const auto where = shadow_.inner ? Bevel::Type::Inner
                           : whole       ? Bevel::Type::Full
                                         : Bevel::Type::Outer;
        shade(image, where, shadow_.knockout || shadow_.hideObject, [&](QPoint point) {
            const int value = silhouette.at(point - offset_);
            // An inner shadow falls where the shifted silhouette is missing: 255 deep inside gives
            // no shade, and 0 gives the full one.
            return shades[shadow_.inner ? 255 - value : value];
        });
    }

private:
    DropShadow shadow_;
    QPoint offset_;
};

class BevelFilter : public Filter {
public:
    explicit BevelFilter(const Bevel& bevel)
        : bevel_(bevel), offset_(offsetOf(bevel.distance, bevel.angle)) {}

    QMargins margins() const override {
        if (bevel_.type == Bevel::Type::Inner)
            return {};
        // Light and shade fall on opposite sides, so there has to be room for both offsets.
        return marginsAround(bevel_.blur, offset_) | marginsAround(bevel_.blur, -offset_);
    }

    void apply(QImage& image, QRect content) const override {
        const Silhouette silhouette(image, content, bevel_.blur);
        const auto light = shadesOf(bevel_.highlightColor, bevel_.highlightAlpha, bevel_.strength);
        const auto dark = shadesOf(bevel_.shadowColor, bevel_.shadowAlpha, bevel_.strength);
        shade(image, bevel_.type, bevel_.knockout, [&](QPoint point) {
            // The silhouette taken as a height: it is lit where it rises along the light.
            const int slope = silhouette.at(point + offset_) - silhouette.at(point - offset_);
            return slope > 0 ? light[slope] : dark[-slope];
        });
    }

private:
    Bevel bevel_;
    QPoint offset_;
};

} // namespace

FilterPtr makeFilter(const BoxBlur& blur) {
    return std::make_shared<BlurFilter>(blur);
}

FilterPtr makeFilter(const DropShadow& shadow) {
    return std::make_shared<DropShadowFilter>(shadow);
}

// At distance 0 the offset is zero whatever the angle, so the shadow spreads evenly around the
// object.
FilterPtr makeFilter(const Glow& glow) {
    return makeFilter(DropShadow{.distance = 0,
                                 .color = glow.color,
                                 .alpha = glow.alpha,
                                 .blur = glow.blur,
                                 .strength = glow.strength,
                                 .inner = glow.inner,
                                 .knockout = glow.knockout});
}

FilterPtr makeFilter(const Bevel& bevel) {
    return std::make_shared<BevelFilter>(bevel);
}

} // namespace kv
