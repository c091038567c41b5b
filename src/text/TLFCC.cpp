/*
 * Composition reports which rectangle changed, and that or the whole content is invalidated;
 * painting then visits only the atoms that touch the clip. The scroll position is clamped after
 * each composition and each turn of the wheel, and becomes the scroll rectangle. Pointer events
 * are resolved to a link by position, and a change of the link's state repaints its atoms one by
 * one. Atoms at or beyond flow_.settled() are left out of painting and pointer tests until they
 * are composed again.
 */
#include "text/TLFCC.h"

#include "runtime/display/InputEvents.h"
#include "text/AtomPainter.h"

namespace kv {

TLFCC::TLFCC(TextFlow& flow, Fonts& fonts) : flow_(flow), composer_(flow, fonts) {
    // Pictures are children of this sprite, but a link is found by its atoms, so the pointer is
    // handled here and not by the pictures.
    setMouseChildren(false);
    for (const EventType type :
         {events::mouseMove, events::rollOver, events::mouseDown, events::mouseUp})
        evlm.add(*this, type, [this](Event& event) { trackPointer(event); });
    evlm.add(*this, events::rollOut, [this](Event&) { hover(nullptr); });
    evlm.add(*this, events::mouseWheel, [this](Event& event) {
        if (const auto* wheel = event.as<MouseEvent>(); wheel && mouseWheelEnabled)
            onWheel(wheel->delta);
    });
}

void TLFCC::compose(QSizeF area) {
    // The exchange stores the new area and compares it with the old one. Another size unsettles
    // the flow from its first atom, as the lines were made for the old size.
    if (area != std::exchange(area_, area))
        flow_.unsettle(0);
    const std::optional<QRectF> changed = composer_.compose(area);
    // With the same overall ink, repainting the changed part is enough; otherwise the bounds have
    // moved and everything is invalidated.
    if (changed && composer_.ink() == bounds_) {
        invalidate(*changed);
    } else if (changed) {
        bounds_ = composer_.ink();
        invalidate();
    }
    // Runs even when nothing changed, because scrollPosition is public and may have been set since
    // the last composition.
    applyScroll();
}

void TLFCC::repaint(std::size_t index) {
    if (index < flow_.settled() && !flow_[index].ink.isEmpty())
        invalidate(flow_[index].ink);
}

void TLFCC::reset() {
    hovered_.reset();
    scrollPosition = {};
}

void TLFCC::applyScroll() {
    const QSizeF beyond = (composer_.contentSize() - area_).expandedTo({0, 0});
    // With content 1000 wide in an area of 800, x may run from -200 to 0 in vertical writing and
    // from 0 to 200 otherwise. Shorter content gives 0 beyond, which keeps the clamp's limits in
    // order.
    const double leftmost = flow_.format().vertical ? -beyond.width() : 0;
    scrollPosition = {std::clamp(scrollPosition.x(), leftmost, leftmost + beyond.width()),
                      std::clamp(scrollPosition.y(), 0.0, beyond.height())};
    // Text that fits is not clipped: the rubies of its first line may stand outside the area.
    std::optional<QRectF> window;
    if (!beyond.isNull())
        window = QRectF(scrollPosition.toPoint(), area_);
    if (window != scrollRect())
        setScrollRect(window);
}

void TLFCC::onWheel(int delta) {
    const TextFormat& text = flow_.format().text;
    const double distance = delta * text.lineHeight.in(text.font.size);
    // A positive delta leads back to the start in both directions: with a distance of 30, x goes
    // from -90 to -60 in vertical writing, and y from 90 to 60 in horizontal.
    scrollPosition += flow_.format().vertical ? QPointF(distance, 0) : QPointF(0, -distance);
    applyScroll();
}

template <typename Visit>
void TLFCC::forEachShown(const QRectF& area, Visit visit) const {
    for (const Composer::Line& line : composer_.lines()) {
        if (!line.ink.intersects(area))
            continue;
        // The flow may have been edited since these lines were made, so their range is cut at the
        // settled atoms.
        for (std::size_t i = line.first; i < std::min(line.end, flow_.settled()); ++i)
            if (const Atom& atom = flow_[i]; !atom.hidden && atom.ink.intersects(area))
                visit(atom);
    }
}

void TLFCC::paintContent(QPainter& painter) const {
    std::vector<const Atom*> atoms;
    forEachShown(painter.hasClipping() ? painter.clipBoundingRect() : bounds_,
                 [&](const Atom& atom) { atoms.push_back(&atom); });
    AtomPainter atomPainter(painter, flow_.format().vertical);
    // All backgrounds come first, so that none covers the glyphs of a neighbouring atom.
    for (const Atom* atom : atoms)
        atomPainter.paintBackground(*atom);
    for (const Atom* atom : atoms)
        atomPainter.paint(*atom);
}

bool TLFCC::hitsContent(QPointF point) const {
    // With the wheel on, the gaps between lines must catch the pointer too; otherwise only the
    // lines' ink does.
    if (mouseWheelEnabled)
        return bounds_.contains(point);
    return std::ranges::any_of(
        composer_.lines(), [&](const Composer::Line& line) { return line.ink.contains(point); });
}

QString TLFCC::cursorAt(QPointF point) const {
    return linkAt(point) ? u"button"_s : QString();
}

std::shared_ptr<Link> TLFCC::linkAt(QPointF point) const {
    std::shared_ptr<Link> link;
    // The area is one unit wide because an empty rectangle intersects nothing. Hidden atoms are
    // skipped, so a link does not respond where its text is still unrevealed.
    forEachShown(QRectF(point, QSizeF(1, 1)), [&](const Atom& atom) {
        if (atom.link && Composer::withTracking(atom, flow_.format().vertical).contains(point))
            link = atom.link;
    });
    return link;
}

// A link's listeners may clear the page, so the link is held here while they run.
void TLFCC::trackPointer(const Event& event) {
    const auto* mouse = event.as<MouseEvent>();
    if (!mouse)
        return;
    const std::shared_ptr<Link> link = linkAt(globalToLocal(mouse->stagePosition));
    hover(link);
    if (!link)
        return;
    if (event.type() == events::mouseDown) {
        setState(*link, Link::Active);
        link->dispatch(MouseEvent(events::mouseDown, mouse->stagePosition));
    } else if (event.type() == events::mouseUp && link->state == Link::Active) {
        setState(*link, Link::Hover);
        link->dispatch(MouseEvent(events::click, mouse->stagePosition));
    }
}

void TLFCC::hover(const std::shared_ptr<Link>& link) {
    if (link == hovered_)
        return;
    // hovered_ is replaced before any listener runs, so a listener that leads back here already
    // finds the new link. The old link is told before the new one.
    if (const std::shared_ptr<Link> left = std::exchange(hovered_, link)) {
        setState(*left, Link::Normal);
        left->dispatch(MouseEvent(events::rollOut));
    }
    if (link) {
        setState(*link, Link::Hover);
        link->dispatch(MouseEvent(events::rollOver));
    }
}

void TLFCC::setState(Link& link, Link::State state) {
    link.state = state;
    // A link may span many atoms and lines, so the whole flow is searched for them.
    for (std::size_t i = 0; i < flow_.size(); ++i)
        if (flow_[i].link.get() == &link)
            repaint(i);
}

} // namespace kv
