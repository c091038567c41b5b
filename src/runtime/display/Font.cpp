#include "runtime/display/Font.h"

#include "runtime/display/Characters.h"

#include <QPainter>
#include <QPainterPath>

namespace kv {
namespace {

// Hinting and smoothing reach a little beyond a glyph's outline.
constexpr double kInkMargin = 1.5;
constexpr double kTabInEms = 1;
constexpr int kPhasesPerPixel = 4;
constexpr double kLargestStamp = 128;
constexpr qsizetype kStampBytes = 2 << 20; // some 600 characters of message text
// Written twice, as it nearly always is, this must make one unbroken rule.
constexpr char32_t kDash = U'―';

// Makes a glyph with this outline fill its box from end to end.
void stretch(Glyphs& glyphs, const QPainterPath& outline, bool vertical) {
    const QRectF own = glyphs.transform.map(outline).boundingRect();
    if (own.isEmpty())
        return;
    const double factor = glyphs.advance / (vertical ? own.height() : own.width());
    if (vertical) {
        glyphs.transform *= QTransform::fromScale(1, factor);
        glyphs.origin.setY(-own.top() * factor);
    } else {
        glyphs.transform *= QTransform::fromScale(factor, 1);
        glyphs.origin.setX(-own.left() * factor);
    }
}

void drawOutlines(QPainter& painter, QPointF origin, const Glyphs& glyphs, QColor color) {
    painter.save();
    painter.setPen(color);
    painter.setRenderHint(QPainter::VerticalSubpixelPositioning, glyphs.transform.isRotating());
    painter.translate(origin);
    painter.setTransform(glyphs.transform, true);
    painter.drawGlyphRun({}, glyphs.run);
    painter.restore();
}

// From the whole pixel at or before the glyphs' origin.
QRect stampRect(const Glyphs& glyphs) {
    return glyphs.ink.translated(-glyphs.origin).toAlignedRect();
}

} // namespace

Font::Font(double size, Lookup lookup)
    : size_(size), lookup_(std::move(lookup)), stamps_(kStampBytes) {}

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

// Qt blends glyphs onto opaque pixels in linear light, which is slow, makes light text on a dark
// box blotchy, and changes the text's weight when it fades. A stamp is blended like any picture.
void Font::draw(QPainter& painter, QPointF corner, const Glyphs& glyphs, QColor color) {
    if (glyphs.ink.isEmpty())
        return;
    const QTransform& toDevice = painter.transform();
    const QPointF origin = corner + glyphs.origin;
    if (toDevice.type() > QTransform::TxTranslate ||
        std::max(glyphs.ink.width(), glyphs.ink.height()) > kLargestStamp)
        return drawOutlines(painter, origin, glyphs, color);

    // Baselines keep to whole pixels, but turned letters would be spaced unevenly if they did.
    QPointF exact = toDevice.map(origin);
    if (!glyphs.transform.isRotating())
        exact.setY(std::floor(exact.y() + 0.5));
    const QPointF pixel(std::floor(exact.x()), std::floor(exact.y()));
    const QPoint phase = ((exact - pixel) * kPhasesPerPixel).toPoint();
    painter.drawImage(pixel + stampRect(glyphs).topLeft() - QPointF(toDevice.dx(), toDevice.dy()),
                      stamp({&glyphs, color.rgba(), phase}));
}

void Font::draw(QPainter& painter, QPointF corner, QStringView text, QColor color) {
    for (const QStringView character : charactersOf(text)) {
        const Glyphs& drawn = glyphs(character.toString(), false);
        draw(painter, corner, drawn, color);
        corner.rx() += drawn.advance;
    }
}

const QImage& Font::stamp(const StampKey& key) {
    if (const QImage* known = stamps_.object(key))
        return *known;
    const QRect rect = stampRect(*key.glyphs);
    auto* image = new QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
    image->fill(0);
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawOutlines(painter, QPointF(key.phase) / kPhasesPerPixel - rect.topLeft(), *key.glyphs,
                 QColor::fromRgba(key.color));
    stamps_.insert(key, image, image->sizeInBytes());
    return *image;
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
            result.transform.rotate(90);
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
    result.advance = shaped.advance * size_;
    if (code == kDash && shaped.glyphs.size() == 1)
        stretch(result,
                sized->second.pathForGlyph(shaped.glyphs[0]).translated(shaped.positions[0]),
                vertical);
    ink = result.transform.mapRect(ink);
    if (!ink.isEmpty())
        result.ink = ink.translated(result.origin)
                         .adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
    result.run.setRawFont(sized->second);
    result.run.setGlyphIndexes(shaped.glyphs);
    result.run.setPositions(shaped.positions);
    return result;
}

} // namespace kv
