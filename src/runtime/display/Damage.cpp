/*
 * Turns the marks left on display objects into a few rectangles to repaint. take walks down from
 * the root, skipping branches without marks and clearing marks as it reads them, so a change is
 * reported once. For an object that moved, both its last place, remembered in shown_, and its
 * present one are added. Rectangles that meet are merged as they come in.
 */
#include "runtime/display/Damage.h"

#include "runtime/display/Compositor.h"

namespace kv {

namespace {

// Each rectangle costs a walk through the tree, so past this many they are joined.
constexpr std::size_t kMostRects = 12;

qint64 areaOf(QRect rect) {
    return qint64(rect.width()) * rect.height();
}

} // namespace

void Damage::add(QRect rect) {
    if (rect.isEmpty())
        return;
    // A merged rectangle may touch others that the smaller one did not, so the search starts over
    // until none is left. With twelve already held and none touching, the one whose area grows
    // least is taken as partner.
    for (;;) {
        auto partner =
            std::ranges::find_if(rects_, [&](QRect other) { return other.intersects(rect); });
        if (partner == rects_.end() && rects_.size() >= kMostRects)
            partner = std::ranges::min_element(
                rects_, {}, [&](QRect other) { return areaOf(other | rect) - areaOf(other); });
        if (partner == rects_.end())
            break;
        rect |= *partner;
        rects_.erase(partner);
    }
    rects_.push_back(rect);
}

void Damage::withdraw(DisplayObject& object) {
    replace(object.shown_, {});
    for (const auto& child : object.childList())
        withdraw(*child);
}

std::vector<QRect> Damage::take(DisplayObject& root, QSize size) {
    size_ = size;
    const QRect all({}, size);
    collect(root, {}, all, false);
    std::vector<QRect> due;
    for (const QRect rect : std::exchange(rects_, {}))
        if (rect.intersects(all))
            due.push_back(rect & all);
    return due;
}

void Damage::collect(DisplayObject& object, const QTransform& parentToStage, QRect clip,
                     bool moved) {
    const DisplayObject::Changes changes = std::exchange(object.changes_, {});
    moved |= changes.whole;
    if (!moved && !changes.content && !changes.descendants && changes.part.isEmpty() &&
        changes.pixels.empty())
        return;
    // Marks below an unseen object stay where they are. Showing it again marks it whole, and moved
    // then carries that down to all its descendants.
    if (!object.isSeen()) {
        if (moved)
            withdraw(object);
        return;
    }
    if (!object.filters_.empty()) {
        // A filter spreads any change, so the object answers for its whole branch.
        withdraw(object);
        replace(object.shown_, Compositor::extent(object, parentToStage, size_) & clip);
        return;
    }

    const QTransform toStage = object.toStage(parentToStage, size_);
    clip = Compositor::clipped(clip, object, parentToStage, toStage);
    // shown_ covers the object's own content; each child answers for itself within the narrowed
    // clip.
    if (moved || changes.content)
        replace(object.shown_, Compositor::pixelsOf(object.contentBounds(), toStage) & clip);
    else
        addParts(changes, toStage, clip);
    for (const auto& child : object.childList())
        collect(*child, toStage, clip, moved);
}

void Damage::addParts(const DisplayObject::Changes& changes, const QTransform& toStage,
                      QRect clip) {
    add(Compositor::pixelsOf(changes.part, toStage) & clip);
    // At a whole-pixel offset a part lands exactly: 10 by 10 at (5, 5), moved by (100, 20), is 10
    // by 10 at (105, 25). Otherwise smoothing spreads it, and pixelsOf adds the fringe.
    const bool onWholePixels = toStage.type() <= QTransform::TxTranslate &&
                               toStage.dx() == std::round(toStage.dx()) &&
                               toStage.dy() == std::round(toStage.dy());
    for (const QRect part : changes.pixels)
        add((onWholePixels ? part.translated(int(toStage.dx()), int(toStage.dy()))
                           : Compositor::pixelsOf(part, toStage)) &
            clip);
}

void Damage::replace(QRect& shown, QRect now) {
    // An object that stayed in place yields one rectangle, as the second merges with the first;
    // empty ones are ignored by add.
    add(std::exchange(shown, now));
    add(now);
}

} // namespace kv
