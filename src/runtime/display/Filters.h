#pragma once

// The six display filters, each described by a plain struct and made by makeFilter(). Angles are
// degrees, clockwise from the right; colours are 0xRRGGBB; alphas run from 0 to 1.

#include "runtime/display/Appearance.h"
#include "runtime/display/BoxBlur.h"

#include <array>

namespace kv {

struct DropShadow {
    double distance = 4, angle = 45;
    QRgb color = 0;
    double alpha = 1;
    BoxBlur blur;
    double strength = 1;
    bool inner = false;
    bool knockout = false;   // the object is left out, and cuts a hole in an outer shadow
    bool hideObject = false; // the object is left out
};

struct Glow {
    QRgb color = 0xFF0000;
    double alpha = 1;
    BoxBlur blur{6, 6};
    double strength = 2;
    bool inner = false;
    bool knockout = false;
};

struct Bevel {
    enum class Type { Inner, Outer, Full };

    double distance = 4, angle = 45;
    QRgb highlightColor = 0xFFFFFF;
    double highlightAlpha = 1;
    QRgb shadowColor = 0;
    double shadowAlpha = 1;
    BoxBlur blur;
    double strength = 1;
    Type type = Type::Inner;
    bool knockout = false;
};

// Row by row the new red, green, blue and alpha: a factor for each of the old four, then an offset.
struct ColorMatrix {
    std::array<double, 20> elements;
};

struct Convolution {
    int columns = 0;
    std::vector<double> elements; // whole rows
    double divisor = 1, bias = 0;
    bool preserveAlpha = true;
    bool clamp = true; // beyond the edge lies the nearest pixel; otherwise this colour
    QRgb color = 0;
    double alpha = 0;
};

FilterPtr makeFilter(const BoxBlur& blur);
FilterPtr makeFilter(const DropShadow& shadow);
FilterPtr makeFilter(const Glow& glow);
FilterPtr makeFilter(const Bevel& bevel);
FilterPtr makeFilter(const ColorMatrix& matrix);
FilterPtr makeFilter(const Convolution& convolution);

} // namespace kv
