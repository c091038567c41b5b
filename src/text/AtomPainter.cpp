/*
 * Draws one atom at a time from the box and glyphs that the composer gave it, so an atom must be
 * composed before it gets here. Colour, opacity and underline come from the link's present look if
 * there is a link, and otherwise from the span's format. Rubies are drawn first, then the
 * characters, then the rules over them.
 */
#include "text/AtomPainter.h"

#include "text/Composer.h"
#include "text/Link.h"

namespace kv {
namespace {

// In ems, the positions from the middle of the line.
constexpr double kRuleThickness = 0.05;
constexpr double kUnderlinePosition = 0.55;

QColor withAlpha(QRgb rgb, double alpha) {
    QColor color(rgb);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

void AtomPainter::paintBackground(const Atom& atom) {
    const TextFormat& format = atom.span->format;
    // A warning colour takes precedence over the format's own background, but still uses the
    // format's opacity.
    const std::optional<QRgb> color = atom.warning ? atom.warning : format.backgroundColor;
    if (color && !atom.picture)
        painter_.fillRect(cellOf(atom), withAlpha(*color, format.backgroundAlpha));
}

void AtomPainter::paint(const Atom& atom) {
    const TextFormat& format = atom.span->format;
    const Link::Look look = atom.link
                                ? atom.link->look()
                                : Link::Look{format.color, format.textAlpha, format.underline};
    // Full transparency hides the rubies too, though not the background. A picture, in contrast,
    // still gets its rubies below before the method returns.
    if (look.alpha == 0)
        return;
    for (const Ruby& ruby : atom.rubies)
        ruby.draw(painter_);
    if (atom.picture)
        return;

    const QColor color = withAlpha(look.color, look.alpha);
    if (atom.kind == Atom::Kind::Tcy)
        paintRun(atom, color);
    else
        atom.span->font->draw(painter_, atom.box.topLeft(), *atom.glyphs, color);
    if (look.underline)
        paintRule(atom, kUnderlinePosition, color);
    if (format.lineThrough)
        paintRule(atom, 0, color);
}

// The box with its tracking, on whole pixels so that neighbours meet without a seam.
QRectF AtomPainter::cellOf(const Atom& atom) const {
    const QRectF cell = Composer::withTracking(atom, vertical_);
    return {QPointF(cell.topLeft().toPoint()), QPointF(cell.bottomRight().toPoint())};
}

void AtomPainter::paintRun(const Atom& run, QColor color) {
    Font& font = *run.span->font;
    const double natural = font.measure(run.text);
    // In a column the run is condensed to the width that the composer allows: at size 20 a run of
    // 30 becomes 24 wide, a scale of 0.8. It is centred by that final width, and the former
    // transform is restored because the scale would distort all later drawing.
    const double width = vertical_ ? Composer::widthInColumn(run) : natural;
    const QTransform former = painter_.transform();
    painter_.translate(run.box.center().x() - width / 2, run.box.top());
    if (width < natural)
        painter_.scale(width / natural, 1);
    font.draw(painter_, {}, run.text, color);
    painter_.setTransform(former);
}

// Below a line, and to the right of a column.
void AtomPainter::paintRule(const Atom& atom, double position, QColor color) {
    const double size = atom.span->font->size();
    const double thickness = std::max(1.0, std::round(size * kRuleThickness));
    const QPointF middle = atom.box.center();
    // At size 40 the rule is 2 thick. With the middle at 100, an underline covers 121 to 123, just
    // outside the box that ends at 120.
    const double edge =
        std::round((vertical_ ? middle.x() : middle.y()) + position * size - thickness / 2);
    const QRectF cell = cellOf(atom);
    painter_.fillRect(vertical_ ? QRectF(edge, cell.top(), thickness, cell.height())
                                : QRectF(cell.left(), edge, cell.width(), thickness),
                      color);
}

} // namespace kv
