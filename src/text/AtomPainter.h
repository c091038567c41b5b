#pragma once

#include "text/TextFlow.h"

#include <QPainter>

namespace kv {

// Paints composed atoms with their backgrounds, decorations and rubies. Pictures are display
// objects, and paint themselves.
class AtomPainter {
public:
    AtomPainter(QPainter& painter, bool vertical) : painter_(painter), vertical_(vertical) {}

    // All backgrounds go first, or one would cover what leans out of the box before it.
    void paintBackground(const Atom& atom);
    void paint(const Atom& atom);

private:
    QRectF cellOf(const Atom& atom) const;
    void paintRun(const Atom& run, QColor color);
    void paintRule(const Atom& atom, double position, QColor color);

    QPainter& painter_;
    bool vertical_;
};

} // namespace kv
