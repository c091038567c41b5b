/*
 * Turns the window's input into events on display objects. Pointer input first passes through
 * movePointer, which stores the position, moves a dragged object and refreshes the hover chain;
 * the innermost hovered object then gets the event, or the stage if nothing is hovered. Keys and
 * text go to the focused object instead, and touches and window changes straight to the stage.
 * Listeners run inside send and may change the tree, so the raw pointers kept between inputs rely
 * on forget being called when an object leaves the stage.
 */
#include "runtime/display/InputRouter.h"

#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Keys.h"

namespace kv {

namespace {

struct ButtonEvents {
    EventType down, up, click;
};

// In the order of MouseButton and of TouchPhase.
constexpr ButtonEvents kButtonEvents[] = {
    {events::mouseDown, events::mouseUp, events::click},
    {events::middleMouseDown, events::middleMouseUp, events::middleClick},
    {events::rightMouseDown, events::rightMouseUp, events::rightClick}};
constexpr EventType kTouchEvents[] = {events::touchBegin, events::touchMove, events::touchEnd};

// A pointer on the very edge belongs to the pixel to the right of it and below it.
constexpr QPointF kIntoThePixel(0.01, 0.01);

} // namespace

// An object that is not on this stage counts as null and so clears the focus. The field changes
// before any event goes out, so a focusOut listener already sees the new holder.
void InputRouter::setFocus(DisplayObject* object) {
    if (object && object->stage() != &stage_)
        object = nullptr;
    DisplayObject* old = std::exchange(focus_, object);
    if (old == object)
        return;
    if (old)
        send(*old, Event(events::focusOut, true));
    // A focusOut listener may have moved the focus on or taken the object off the stage, so
    // focusIn goes out only if the object still holds it.
    if (object && focus_ == object)
        send(*object, Event(events::focusIn, true));
}

void InputRouter::setCursor(const QString& shape) {
    chosenCursor_ = shape;
    updateCursor();
}

void InputRouter::startDrag(DisplayObject& object, std::optional<QRectF> bounds) {
    // The offset is the object's position minus the pointer's, both in the parent's coordinates.
    // An object at x 50 taken up at 42 has the offset 8, so a pointer at 60 puts it at 68.
    if (object.parent())
        drag_ = {&object,
                 QPointF(object.x(), object.y()) - object.parent()->globalToLocal(pointer_),
                 bounds ? std::optional(bounds->normalized()) : std::nullopt};
}

void InputRouter::stopDrag(const DisplayObject& object) {
    if (drag_ && drag_->object == &object)
        drag_.reset();
}

void InputRouter::updateHover() {
    std::vector<DisplayObject*> under;
    for (DisplayObject* object = pointerInside_ ? hitTest(stage_, {}).target : nullptr;
         object && object != &stage_; object = object->parent())
        under.insert(under.begin(), object);

    if (under != hovered_) {
        // Both chains start at the outermost object, so their common beginning is what stays
        // hovered. Going from A, B, C to A, D sends rollOut to C and then B, and rollOver to D.
        const auto [firstLeft, firstEntered] = std::ranges::mismatch(hovered_, under);
        // Strong references, since a listener may release the last one to an object whose event is
        // still due.
        std::vector<std::pair<DisplayObjectPtr, EventType>> due;
        for (auto left = hovered_.end(); left != firstLeft;)
            due.emplace_back((*--left)->shared_from_this(), events::rollOut);
        for (auto entered = firstEntered; entered != under.end(); ++entered)
            due.emplace_back((*entered)->shared_from_this(), events::rollOver);
        // Replaced before anything is sent, so that a forget or another updateHover set off by a
        // listener works on the new chain.
        hovered_ = std::move(under);
        for (const auto& [object, type] : due)
            if (object->stage())
                send(*object, MouseEvent(type, pointer_));
        // Looked at again, because the listeners above may have emptied the chain.
        if (!hovered_.empty())
            send(pointerTarget(), MouseEvent(events::mouseOver, pointer_));
    }
    updateCursor();
}

void InputRouter::forget(const DisplayObject& object) {
    // What follows the object in the chain lies inside it, so the cut goes from there to the end.
    // An object that is not hovered cuts nothing.
    hovered_.erase(std::ranges::find(hovered_, &object), hovered_.end());
    std::ranges::replace(pressed_, &object, nullptr);
    if (focus_ == &object)
        focus_ = nullptr;
    stopDrag(object);
}

void InputRouter::pointerMoved(QPointF position) {
    movePointer(position);
    send(pointerTarget(), MouseEvent(events::mouseMove, position));
}

// What lies under the pointer learns of it, but nothing has moved.
void InputRouter::pointerEntered(QPointF position) {
    movePointer(position);
}

void InputRouter::pointerPressed(MouseButton button, QPointF position) {
    movePointer(position);
    if (button == MouseButton::Left) {
        // The focus goes to the nearest tab-enabled object, from the one hit outwards. If there is
        // none, the stage is passed on, but only when something holds the focus.
        DisplayObject* taker = &pointerTarget();
        while (taker != &stage_ && !taker->tabEnabled())
            taker = taker->parent();
        if (taker != &stage_ || focus_)
            setFocus(taker);
    }
    // Asked for only now, since focus listeners may have changed what is hovered. The press is
    // stored before mouseDown is sent, so that forget can clear it if a listener removes the
    // object.
    DisplayObject& target = pointerTarget();
    pressed_[int(button)] = &target;
    send(target, MouseEvent(kButtonEvents[int(button)].down, position));
}

void InputRouter::pointerReleased(MouseButton button, QPointF position) {
    movePointer(position);
    // Compared before the up event, whose listeners may change the hover chain.
    const bool inPlace = pressed_[int(button)] == &pointerTarget();
    send(pointerTarget(), MouseEvent(kButtonEvents[int(button)].up, position));
    // Read only after the up event: if a listener took the object off the stage, forget has put
    // null here and no click follows.
    DisplayObject* pressed = std::exchange(pressed_[int(button)], nullptr);
    if (pressed && inPlace)
        send(*pressed, MouseEvent(kButtonEvents[int(button)].click, position));
    else if (pressed && button == MouseButton::Left)
        send(*pressed, MouseEvent(events::releaseOutside, position));
}

// With pointerInside_ false the new chain is empty, so what was hovered gets its rollOut before
// the stage hears mouseLeave.
void InputRouter::pointerLeft() {
    pointerInside_ = false;
    stage_.loop().guarded([this] { updateHover(); });
    send(stage_, Event(events::mouseLeave));
}

void InputRouter::wheelTurned(int delta, QPointF position) {
    movePointer(position);
    send(pointerTarget(), MouseEvent(events::mouseWheel, position, delta));
}

void InputRouter::keyPressed(const KeyStroke& key) {
    const bool allowed = send(keyTarget(), KeyboardEvent(events::keyDown, key));
    // A listener that prevents the default of keyDown keeps Tab for itself, and the focus stays.
    if (allowed && key.keyCode == keys::tab && !key.modifiers.alt && !key.modifiers.ctrl)
        moveFocus(key.modifiers.shift);
}

void InputRouter::keyReleased(const KeyStroke& key) {
    send(keyTarget(), KeyboardEvent(events::keyUp, key));
}

void InputRouter::textComposed(const QString& committed, const QString& composing, int caret,
                               const std::vector<CompositionFormat>& formats) {
    send(keyTarget(), TextInputEvent(committed, composing, caret, formats));
}

void InputRouter::touched(TouchPhase phase, int id, bool isPrimary, QPointF position) {
    send(stage_, TouchEvent(kTouchEvents[int(phase)], {id, isPrimary, position}));
}

void InputRouter::activationChanged(bool active) {
    send(stage_, Event(active ? events::activate : events::deactivate));
}

void InputRouter::orientationChanged(const QString& before, const QString& after) {
    send(stage_, OrientationEvent(events::orientationChanging, before, after));
    send(stage_, OrientationEvent(events::orientationChange, before, after));
}

void InputRouter::windowMoved() {
    send(stage_, Event(events::windowMove));
}

bool InputRouter::closeRequested() {
    return send(stage_, Event(events::closing, false, true));
}

// Searches the children from the topmost down, then the object's own content. A hit without a
// target still counts as touching the parent: a label with input switched off, inside a button
// that takes input, makes the button the target.
InputRouter::Hit InputRouter::hitTest(DisplayObject& object,
                                      const QTransform& parentToStage) const {
    const QPointF point = pointer_ + kIntoThePixel;
    // The clip path is tested in the parent's coordinates, the scroll rectangle below in the
    // object's own.
    if (!object.visible() ||
        (object.clipPath_ && !object.clipPath_->contains(parentToStage.inverted().map(point))))
        return {};
    const QTransform toStage = object.toStage(parentToStage, stage_.size());
    bool invertible = false;
    const QPointF local = toStage.inverted(&invertible).map(point);
    // A transform that flattens the object, such as a scale of 0, has no inverse, so no point can
    // hit it.
    if (!invertible || (object.scrollRect_ && !object.scrollRect_->contains(local)))
        return {};

    bool touched = false;
    const auto children = object.childList();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        const Hit hit = hitTest(**child, toStage);
        if (hit.target && (*child)->parent()->mouseChildren())
            return hit;
        touched |= hit.touched;
    }
    touched = touched || object.hitsContent(local);
    return {touched, touched && object.mouseEnabled() ? &object : nullptr};
}

void InputRouter::movePointer(QPointF position) {
    pointer_ = position;
    pointerInside_ = QRectF({}, stage_.size()).contains(position);
    stage_.loop().guarded([this] {
        // The drag comes first, so that the hover is worked out with the object in its new place.
        if (drag_) {
            QPointF to = drag_->object->parent()->globalToLocal(pointer_) + drag_->offset;
            // The bounds limit the object's position, not its outline: with 0 to 100, a position
            // of 130 becomes 100. qBound needs its limits in order, which normalizing in startDrag
            // ensures.
            if (const auto& bounds = drag_->bounds)
                to = {qBound(bounds->left(), to.x(), bounds->right()),
                      qBound(bounds->top(), to.y(), bounds->bottom())};
            drag_->object->setPosition(to);
        }
        updateHover();
    });
}

DisplayObject& InputRouter::pointerTarget() const {
    return hovered_.empty() ? stage_ : *hovered_.back();
}

// What cannot be seen keeps the focus for when it shows again, but takes no keys meanwhile.
DisplayObject& InputRouter::keyTarget() const {
    for (const DisplayObject* object = focus_; object; object = object->parent())
        if (!object->visible())
            return stage_;
    return focus_ ? *focus_ : stage_;
}

void InputRouter::updateCursor() {
    QString shape = chosenCursor_;
    // A chosen shape wins; otherwise the innermost object that names one decides, and the arrow is
    // left for when none does.
    for (auto object = hovered_.rbegin(); shape.isEmpty() && object != hovered_.rend(); ++object)
        shape = (*object)->cursorAt((*object)->globalToLocal(pointer_));
    if (shape.isEmpty())
        shape = u"arrow"_s;
    // The window is told only when the shape differs from the one shown.
    if (std::exchange(shownCursor_, shape) != shape)
        stage_.window().setCursorShape(shape);
}

void InputRouter::moveFocus(bool backwards) {
    std::vector<DisplayObject*> stops;
    gatherTabStops(stage_, stops);
    if (stops.empty())
        return;
    if (backwards)
        std::ranges::reverse(stops);
    // With three stops and the focus on the second, two remain from there, so the third is next.
    // On the last stop one remains, and for a focus not in the list none, and both start again at
    // the front.
    const auto current = std::ranges::find(stops, focus_);
    setFocus(stops.end() - current > 1 ? current[1] : stops.front());
}

// An object comes before its children, and a hidden one leaves out its whole branch.
void InputRouter::gatherTabStops(DisplayObject& object, std::vector<DisplayObject*>& stops) {
    if (!object.visible())
        return;
    if (object.tabEnabled())
        stops.push_back(&object);
    for (const auto& child : object.childList())
        gatherTabStops(*child, stops);
}

// Each event is guarded by itself, so that one failing listener cannot swallow those that follow.
bool InputRouter::send(DisplayObject& target, Event&& event) {
    // Keeps the target alive while its listeners run. The weak pointer gives null, where
    // shared_from_this would throw, for a target that no shared pointer owns.
    const DisplayObjectPtr kept = target.weak_from_this().lock();
    stage_.loop().guarded([&] { target.dispatch(event); });
    return !event.isDefaultPrevented();
}

} // namespace kv
