#pragma once

// A list of typefaces at one size, which sets text a character at a time: Japanese is not kerned,
// and a character shaped once serves wherever it occurs again. Each is drawn by the first typeface
// that has it.
//
// A character is placed by its em box, the square that a kanji fills; a narrower character keeps
// the box's thickness across the line.

#include "runtime/display/Typeface.h"

#include <QGlyphRun>
#include <QTransform>

#include <functional>
#include <unordered_map>

class QPainter;

namespace kv {

// Where the baseline lies in the em box, from its top.
inline constexpr double kAscent = 0.88;

struct Glyphs {
    // Draws with the painter's pen. `corner` is the top left of the em box.
    void draw(QPainter& painter, QPointF corner) const;

    QGlyphRun run;
    QPointF origin;       // of the run, from the corner
    QTransform transform; // about the origin: lays a glyph on its side, or stretches it
    double advance = 0;
    QRectF ink; // all that draw() may touch, from the corner
};

class Font {
public:
    // The first typeface to have a character. Null only on a machine without fonts.
    using Lookup = std::function<TypefacePtr(QStringView character)>;

    Font(double size, Lookup lookup) : size_(size), lookup_(std::move(lookup)) {}

    double size() const { return size_; }
    // The reference lasts as long as the font.
    const Glyphs& glyphs(const QString& character, bool vertical);
    // The length of a text along its line.
    double measure(QStringView text, bool vertical = false);
    // Draws a horizontal text from the top left of its first em box.
    void draw(QPainter& painter, QPointF corner, QStringView text);

private:
    Glyphs shape(const QString& character, bool vertical);

    double size_;
    Lookup lookup_;
    std::unordered_map<TypefacePtr, QRawFont> sized_;
    std::unordered_map<QString, Glyphs> horizontal_, vertical_;
};

using FontPtr = std::shared_ptr<Font>;

} // namespace kv
