#pragma once

// The attributes of the text-layout markup that take effect, read into numbers. Any other attribute
// stays in the markup and is ignored, as is a value that cannot be read.

#include "core/Table.h"
#include "runtime/display/Fonts.h"

#include <optional>

namespace kv {

// Pixels, or per cent of the font size.
struct TextLength {
    double in(double fontSize) const { return isPercent ? value * fontSize / 100 : value; }

    double value = 0;
    bool isPercent = false;
};

// What a span may set; whatever it leaves out it has from the root.
struct TextFormat {
    void apply(const Table& attributes);

    FontRequest font{.size = 24};
    QRgb color = 0;
    double textAlpha = 1;
    std::optional<QRgb> backgroundColor;
    double backgroundAlpha = 1;
    bool underline = false;
    bool lineThrough = false;
    TextLength lineHeight{120, true};
    TextLength trackingLeft, trackingRight, baselineShift;
};

// What only the root sets.
struct FlowFormat {
    explicit FlowFormat(const Table& root);

    TextFormat text;
    bool vertical = false;
    double alignment = 0; // the share of a line's spare room that goes before it
    QMarginsF padding;
};

// A colour as the markup writes it.
QString colorText(QRgb color);
// Multiplies the attributes that are sizes in pixels.
void procTLFXML(Table& attributes, double rate);

} // namespace kv
