#pragma once

// Sets a flow in lines, or in columns from the right, and gives every atom its box. Only what has
// changed since the last time is set again, from the start of its line.
//
// A line is as thick as its largest character or picture. What the line height adds to the font
// size goes before the line, where the rubies stand, so rubies never move a line; the first line
// starts right at the padding.

#include "text/TextFlow.h"

namespace kv {

class Composer {
public:
    struct Line {
        std::size_t first = 0, end = 0; // its atoms, the line feed included
        double farEdge = 0;             // across the writing, from the padding
        double length = 0;
        QRectF ink;
    };

    Composer(TextFlow& flow, Fonts& fonts) : flow_(flow), fonts_(fonts) {}

    // Returns the area that looks different now; null when nothing had changed.
    std::optional<QRectF> compose(QSizeF area);

    const std::vector<Line>& lines() const { return lines_; }
    const QRectF& ink() const { return ink_; }
    // Of the text with its paddings.
    QSizeF contentSize() const;

    // A composed atom's box, and the room that tracking leaves before and after it.
    static QRectF withTracking(const Atom& atom, bool vertical);
    // The width that a horizontal-in-vertical run is drawn in.
    static double widthInColumn(const Atom& run);

private:
    Line setLine(std::size_t first, QSizeF area);
    void resolve(Span& span) const;
    QSizeF measure(Atom& atom) const;
    void place(Atom& atom, const QRectF& box) const;

    TextFlow& flow_;
    Fonts& fonts_;
    std::vector<Line> lines_;
    QRectF ink_;
};

} // namespace kv
