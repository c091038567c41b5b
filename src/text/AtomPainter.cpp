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

AtomPainter::AtomPainter(QPainter& painter, bool vertical)
    : painter_(painter), vertical_(vertical), formerPen_(painter.pen()) {}

AtomPainter::~AtomPainter() {
    painter_.setPen(formerPen_);
}

void AtomPainter::paintBackground(const Atom& atom) {
    const TextFormat& format = atom.span->format;
    if (const auto color = atom.warning ? atom.warning : format.backgroundColor)
        painter_.fillRect(cellOf(atom), withAlpha(*color, format.backgroundAlpha));
}

void AtomPainter::paint(const Atom& atom) {
    const TextFormat& format = atom.span->format;
    const Link::Look look = atom.link
                                ? atom.link->look()
                                : Link::Look{format.color, format.textAlpha, format.underline};
    const QColor color = withAlpha(look.color, look.alpha);
    if (color != std::exchange(color_, color))
        painter_.setPen(color);

    if (atom.kind == Atom::Kind::Tcy)
        paintRun(atom);
    else
        atom.glyphs->draw(painter_, atom.box.topLeft());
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

void AtomPainter::paintRun(const Atom& run) {
    Font& font = *run.span->font;
    const double natural = font.measure(run.text);
    const double width = vertical_ ? Composer::widthInColumn(run) : natural;
    const QTransform former = painter_.transform();
    painter_.translate(run.box.center().x() - width / 2, run.box.top());
    if (width < natural)
        painter_.scale(width / natural, 1);
    font.draw(painter_, {}, run.text);
    painter_.setTransform(former);
}

// Below a line, and to the right of a column.
void AtomPainter::paintRule(const Atom& atom, double position, QColor color) {
    const double size = atom.span->font->size();
    const double thickness = std::max(1.0, std::round(size * kRuleThickness));
    const QPointF middle = atom.box.center();
    const double edge =
        std::round((vertical_ ? middle.x() : middle.y()) + position * size - thickness / 2);
    const QRectF cell = cellOf(atom);
    painter_.fillRect(vertical_ ? QRectF(edge, cell.top(), thickness, cell.height())
                                : QRectF(cell.left(), edge, cell.width(), thickness),
                      color);
}

} // namespace kv
