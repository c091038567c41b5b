/*
 * Divides the flow into lines at its line feeds and gives each atom a box and the area of its ink;
 * no line is wrapped to fit the area. compose drops the lines that may have changed and has
 * setLine build them again from there to the end. setLine goes over a line twice, because an
 * atom's place depends on the length and thickness of the whole line. Each line starts from the
 * far edge of the one before it, so lines have to be set in order.
 */
#include "text/Composer.h"

namespace kv {
namespace {

// A run may stand out of its column this far, as two digits do, before it is condensed.
constexpr double kWidestRunInEms = 1.2;
// Underlines, and the glyphs of a run, reach beyond the box.
constexpr double kOverhangInEms = 0.15;

} // namespace

std::optional<QRectF> Composer::compose(QSizeF area) {
    const std::size_t composed = lines_.empty() ? 0 : lines_.back().end;
    // Nothing has changed when the settled part, the composed lines and the flow all end at the
    // same atom. A different `area` alone does not count as a change.
    if (flow_.settled() == composed && composed == flow_.size())
        return {};

    QRectF changed;
    // A last line without a line feed goes too, since new atoms would continue it. With lines
    // ending at 5, 9 and 12 and 7 atoms settled, the last two are dropped. Their old ink joins the
    // result so that it is painted over.
    while (!lines_.empty() &&
           (lines_.back().end > flow_.settled() || !flow_[lines_.back().end - 1].isLineFeed())) {
        changed |= lines_.back().ink;
        lines_.pop_back();
    }
    for (std::size_t next = lines_.empty() ? 0 : lines_.back().end; next < flow_.size();) {
        lines_.push_back(setLine(next, area));
        changed |= lines_.back().ink;
        next = lines_.back().end;
    }
    flow_.settle();

    // Built anew from all lines, because a united rectangle cannot shrink when a line does.
    ink_ = {};
    for (const Line& line : lines_)
        ink_ |= line.ink;
    return changed;
}

QSizeF Composer::contentSize() const {
    // Measured along and across the writing, then turned for columns. The padding comes last
    // because it belongs to the sides of the page.
    QSizeF size(0, lines_.empty() ? 0 : lines_.back().farEdge);
    for (const Line& line : lines_)
        size.setWidth(std::max(size.width(), line.length));
    return (flow_.format().vertical ? size.transposed() : size).grownBy(flow_.format().padding);
}

QRectF Composer::withTracking(const Atom& atom, bool vertical) {
    if (atom.picture)
        return atom.box;
    const double size = atom.span->font->size();
    const double before = atom.span->format.trackingLeft.in(size);
    const double after = atom.span->format.trackingRight.in(size);
    return vertical ? atom.box.adjusted(0, -before, 0, after)
                    : atom.box.adjusted(-before, 0, after, 0);
}

double Composer::widthInColumn(const Atom& run) {
    Font& font = *run.span->font;
    return std::min(font.measure(run.text), font.size() * kWidestRunInEms);
}

// Works as if the writing were horizontal, with x along the line and y across it.
Composer::Line Composer::setLine(std::size_t first, QSizeF area) {
    const FlowFormat& root = flow_.format();
    Line line{first, first};
    double fontSize = 0, thickness = 0, lineHeight = -kInfinity;
    for (bool ended = false; !ended && line.end < flow_.size(); ++line.end) {
        Atom& atom = flow_[line.end];
        // A span keeps its format and font until the root format changes, so atoms that share a
        // span resolve it once.
        if (atom.span->rootVersion != flow_.rootVersion())
            resolve(*atom.span);
        const TextFormat& format = atom.span->format;
        const double size = atom.span->font->size();
        ended = atom.isLineFeed();

        atom.box = {{line.length, 0}, measure(atom)};
        // A line feed after other atoms belongs to the line but adds neither length nor thickness.
        // Alone on a line it is measured, which gives an empty line its height.
        if (ended && line.end > first)
            continue;
        if (!atom.picture)
            atom.box.translate(format.trackingLeft.in(size), 0);
        line.length = atom.box.right() + (atom.picture ? 0 : format.trackingRight.in(size));
        fontSize = std::max(fontSize, size);
        thickness = std::max({thickness, size, atom.box.height()});
        lineHeight = std::max(lineHeight, format.lineHeight.in(size));
    }

    // After a far edge of 20, a line of font size 20 and line height 30 begins at 30 and ends at
    // 50.
    const double nearEdge = lines_.empty() ? 0 : lines_.back().farEdge + lineHeight - fontSize;
    line.farEdge = nearEdge + thickness;
    const QRectF inner = QRectF({}, area).marginsRemoved(root.padding);
    // The alignment is the share of the spare room that goes before the line: with 100 to spare,
    // 0.5 starts it at 50. An overlong line has negative room, and when centred sticks out at both
    // ends.
    const double spare = (root.vertical ? inner.height() : inner.width()) - line.length;
    const double start = std::round(spare * root.alignment);

    for (std::size_t i = first; i < line.end; ++i) {
        Atom& atom = flow_[i];
        const double along = start + atom.box.left(), length = atom.box.width();
        const double size = atom.box.height();
        const double shift = atom.picture ? 0 : atom.span->format.baselineShift.in(size);
        // Sizes share the middle of a column, and the baseline of a line. Whole pixels keep the
        // strokes sharp, and every ruby equally far from its base.
        if (root.vertical) {
            // Columns advance leftwards from the right padding. With that at 300, a near edge of
            // 30 and a thickness of 20, the column covers 250 to 270, and an atom of size 10 goes
            // from 255 to 265.
            const double left = inner.right() - nearEdge - (thickness + size) / 2 + shift;
            place(atom, {std::round(left), inner.top() + along, size, length});
        } else {
            // The difference in descent between the line's largest font and this one lifts smaller
            // characters onto the common baseline. Pictures stand on the far edge.
            const double descent = (1 - kAscent) * (atom.picture ? 0 : fontSize - size);
            const double top = inner.top() + line.farEdge - descent - size - shift;
            place(atom, {inner.left() + along, std::round(top), length, size});
        }
        for (Ruby& ruby : atom.rubies) {
            // Only now does the base have its final box. The ruby's ink joins the atom's, so that
            // repainting covers it.
            ruby.refreshPos(flow_, i);
            atom.ink |= ruby.ink();
        }
        line.ink |= atom.ink;
    }
    return line;
}

void Composer::resolve(Span& span) const {
    // The span's own attributes go over a fresh copy of the root's, and the font is chosen from
    // the outcome.
    span.format = flow_.format().text;
    span.format.apply(span.attributes);
    span.font = fonts_.font(span.format.font);
    span.rootVersion = flow_.rootVersion();
}

// The length along the line, and the thickness across it.
QSizeF Composer::measure(Atom& atom) const {
    const bool vertical = flow_.format().vertical;
    Font& font = *atom.span->font;
    switch (atom.kind) {
    case Atom::Kind::Picture:
        return vertical ? atom.picture->size.transposed() : atom.picture->size;
    case Atom::Kind::Tcy:
        // In a column a run takes one em of length whatever its text, as it stands upright there.
        return {vertical ? font.size() : font.measure(atom.text), font.size()};
    default:
        // Kept for place and for the painter, which read the glyphs of ordinary characters through
        // this pointer.
        atom.glyphs = &font.glyphs(atom.text, vertical);
        return {atom.glyphs->advance, font.size()};
    }
}

void Composer::place(Atom& atom, const QRectF& box) const {
    atom.box = box;
    if (atom.isLineFeed()) {
        atom.ink = {};
        return;
    }
    atom.ink = withTracking(atom, flow_.format().vertical);
    if (atom.picture) {
        if (atom.picture->object)
            atom.picture->object->setPosition(box.topLeft() - atom.picture->corner);
        return;
    }
    // Widens the ink on each side by 4 at size 20, which is 0.15 of the size and one more pixel.
    if (atom.kind == Atom::Kind::Tcy || atom.link || atom.span->format.underline)
        atom.ink += QMarginsF() + (atom.span->font->size() * kOverhangInEms + 1);
    if (atom.glyphs)
        atom.ink |= atom.glyphs->ink.translated(box.topLeft());
}

} // namespace kv
