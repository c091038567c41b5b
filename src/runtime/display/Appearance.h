#pragma once

// How a display object's pixels are changed on their way to what lies below.

#include "core/Text.h"

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

namespace kv {

// Layer blends as Normal does, but composites the object's children as one group first.
enum class BlendMode {
    Normal,
    Layer,
    Darken,
    Difference,
    HardLight,
    Lighten,
    Multiply,
    Overlay,
    Screen
};

QString blendModeName(BlendMode mode);
std::optional<BlendMode> blendModeByName(QStringView name);

// Each channel, unpremultiplied, becomes value * multiplier + offset, limited to 0..255.
struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool operator==(const ColorTransform&) const = default;

    // Whether it does no more than fade, which needs no pass over the pixels.
    bool onlyFades() const;
    // `image` is premultiplied ARGB. Where nothing was drawn, nothing appears.
    void apply(QImage& image) const;
};

// Filters are immutable, and work in stage pixels whatever the object's scale and rotation.
class Filter {
public:
    virtual ~Filter() = default;

    // How far beyond its input the filter draws.
    virtual QMargins margins() const = 0;
    // `image` is premultiplied ARGB, already grown by the margins; `content` is the input within
    // it.
    virtual void apply(QImage& image, QRect content) const = 0;
};

using FilterPtr = std::shared_ptr<const Filter>;
using Filters = std::vector<FilterPtr>;

} // namespace kv
