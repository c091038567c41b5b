#include "runtime/display/Font.h"

#include "runtime/display/Characters.h"

#include <QPainter>

namespace kv {
namespace {

// Hinting and smoothing reach a little beyond a glyph's outline.
constexpr double kInkMargin = 1.5;
constexpr double kTabInEms = 1;

} // namespace

void Glyphs::draw(QPainter& painter, QPointF corner) const {
    if (ink.isEmpty())
        return;
    if (!turned) {
        painter.drawGlyphRun(corner + origin, run);
        return;
    }
    const QTransform upright = painter.transform();
    const QPointF start = corner + origin;
    painter.setTransform(QTransform(0, 1, -1, 0, start.x(), start.y()) * upright);
    painter.drawGlyphRun({}, run);
    painter.setTransform(upright);
}

const Glyphs& Font::glyphs(const QString& character, bool vertical) {
    auto& known = vertical ? vertical_ : horizontal_;
    if (const auto found = known.find(character); found != known.end())
        return found->second;
    return known.emplace(character, shape(character, vertical)).first->second;
}

double Font::measure(QStringView text, bool vertical) {
    double length = 0;
    for (const QStringView character : charactersOf(text))
        length += glyphs(character.toString(), vertical).advance;
    return length;
}

void Font::draw(QPainter& painter, QPointF corner, QStringView text) {
    for (const QStringView character : charactersOf(text)) {
        const Glyphs& drawn = glyphs(character.toString(), false);
        drawn.draw(painter, corner);
        corner.rx() += drawn.advance;
    }
}

Glyphs Font::shape(const QString& character, bool vertical) {
    const char32_t code = firstCodePoint(character);
    if (QChar::category(code) == QChar::Other_Control)
        return {.advance = code == u'\t' ? kTabInEms * size_ : 0};
    const TypefacePtr face = lookup_(character);
    if (!face)
        return {.advance = size_};

    Glyphs result{.origin = {0, std::round(kAscent * size_)}};
    Typeface::Shaped shaped = face->shape(character, false);
    if (vertical) {
        Typeface::Shaped standing = face->shape(character, true);
        const bool hasVerticalForm = standing.glyphs != shaped.glyphs;
        if (hasVerticalForm) {
            shaped = std::move(standing);
            result.origin = {size_ / 2, 0};
        } else if (standsUpright(code)) {
            // Centred by hand, which suits the fonts that have no vertical metrics as well.
            result.origin.setX((1 - shaped.advance) * size_ / 2);
            shaped.advance = 1;
        } else {
            result.turned = true;
            result.origin = {size_ - result.origin.y(), 0};
        }
    }

    auto [sized, isNew] = sized_.try_emplace(face);
    if (isNew)
        sized->second = face->atSize(size_);
    QRectF ink;
    for (qsizetype i = 0; i < shaped.glyphs.size(); ++i) {
        shaped.positions[i] *= size_;
        ink |= sized->second.boundingRect(shaped.glyphs[i]).translated(shaped.positions[i]);
    }
    if (result.turned)
        ink = QTransform().rotate(90).mapRect(ink);
    if (!ink.isEmpty())
        result.ink = ink.translated(result.origin)
                         .adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
    result.run.setRawFont(sized->second);
    result.run.setGlyphIndexes(shaped.glyphs);
    result.run.setPositions(shaped.positions);
    result.advance = shaped.advance * size_;
    return result;
}

} // namespace kv
