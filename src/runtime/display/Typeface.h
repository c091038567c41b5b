#pragma once

// One face of a font, at no size. Qt draws its glyphs but cannot set text vertically, so HarfBuzz
// chooses and places them, reading the face's tables through Qt.

#include "core/Text.h"

#include <QList>
#include <QPointF>
#include <QRawFont>

#include <memory>

struct hb_font_t;

namespace kv {

class Typeface {
public:
    // In ems. Positions are measured from the start of the baseline or, in a column, from the
    // middle of the character's top edge.
    struct Shaped {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        double advance = 0;
    };

    explicit Typeface(const QRawFont& font);
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;
    ~Typeface();

    bool hasGlyph(char32_t code) const;
    Shaped shape(QStringView character, bool vertical) const;
    QRawFont atSize(double pixels) const;

private:
    QRawFont font_;
    hb_font_t* shaper_;
};

using TypefacePtr = std::shared_ptr<const Typeface>;

} // namespace kv
