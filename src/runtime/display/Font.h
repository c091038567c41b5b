#pragma once

// A list of typefaces at one size, which sets text a character at a time: Japanese is not kerned,
// and a character shaped once serves wherever it occurs again. Each is drawn by the first typeface
// that has it.
//
// A character is placed by its em box, the square that a kanji fills; a narrower character keeps
// the box's thickness across the line.

#include "runtime/display/Typeface.h"

#include <QCache>
#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QTransform>

#include <functional>
#include <unordered_map>

class QPainter;

namespace kv {

// Where the baseline lies in the em box, from its top.
inline constexpr double kAscent = 0.88;

struct Glyphs {
    QGlyphRun run;
    QPointF origin;       // of the run, from the corner
    QTransform transform; // about the origin: lays a glyph on its side, or stretches it
    double advance = 0;
    QRectF ink; // all that drawing may touch, from the corner
};

class Font {
public:
    // The first typeface to have a character. Null only on a machine without fonts.
    using Lookup = std::function<TypefacePtr(QStringView character)>;

    Font(double size, Lookup lookup);

    double size() const { return size_; }
    // The reference lasts as long as the font.
    const Glyphs& glyphs(const QString& character, bool vertical);
    // The length of a text along its line.
    double measure(QStringView text, bool vertical = false);
    // Draws glyphs of this font, or a horizontal text. `corner` is the top left of the first em
    // box.
    void draw(QPainter& painter, QPointF corner, const Glyphs& glyphs, QColor color);
    void draw(QPainter& painter, QPointF corner, QStringView text, QColor color);

private:
    // A character in one colour, at one fraction of a pixel.
    struct StampKey {
        const Glyphs* glyphs;
        QRgb color;
        QPoint phase;

        bool operator==(const StampKey&) const = default;
        friend std::size_t qHash(const StampKey& key, std::size_t seed) {
            return qHashMulti(seed, key.glyphs, key.color, key.phase);
        }
    };

    const QImage& stamp(const StampKey& key);
    Glyphs shape(const QString& character, bool vertical);

    double size_;
    Lookup lookup_;
    std::unordered_map<TypefacePtr, QRawFont> sized_;
    std::unordered_map<QString, Glyphs> horizontal_, vertical_;
    QCache<StampKey, QImage> stamps_;
};

using FontPtr = std::shared_ptr<Font>;

} // namespace kv
