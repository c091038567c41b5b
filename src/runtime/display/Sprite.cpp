/*
 * Keeps the tree of display objects in order. A container owns its children through shared
 * pointers, while each child points back with a plain one, so both sides must change together.
 * When a container on a stage gains or loses a child, moveToStage carries the whole branch over
 * and then tells its objects. That can run code that changes the tree again, so indexes taken
 * earlier may no longer hold.
 */
#include "runtime/display/Sprite.h"

#include "core/Error.h"
#include "runtime/display/InputRouter.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"

namespace kv {

namespace {

void requireIndex(int index, int last) {
    if (index < 0 || index > last)
        throw Error(u"The index %1 is out of range."_s.arg(index), Error::Kind::Range);
}

} // namespace

Sprite::Sprite() {
    setMouseEnabled(true);
}

Sprite::~Sprite() {
    // A child may outlive the container through another reference, and must not keep pointing at
    // it.
    for (const auto& child : children_)
        child->parent_ = nullptr;
}

int Sprite::childIndex(const DisplayObject& child) const {
    const auto found = std::ranges::find(children_, &child, &DisplayObjectPtr::get);
    return found == children_.end() ? -1 : int(found - children_.begin());
}

void Sprite::addChild(DisplayObjectPtr child) {
    addChildAt(std::move(child), numChildren());
}

void Sprite::addChildAt(DisplayObjectPtr child, int index) {
    // An index equal to the number of children is allowed and appends.
    requireIndex(index, numChildren());
    if (!child)
        throw Error(u"There is no object to add."_s, Error::Kind::Type);
    // Walking outwards from this container catches both the object itself and any ancestor, either
    // of which would close a loop.
    for (const DisplayObject* outer = this; outer; outer = outer->parent_)
        if (outer == child.get())
            throw Error(u"An object cannot contain itself."_s, Error::Kind::Argument);
    // For a child already here this is only a move, so with three children index 3 becomes 2.
    if (child->parent_ == this) {
        setChildIndex(*child, std::min(index, numChildren() - 1));
        return;
    }

    // Leaving the old parent may change this container too, so the index is limited again on
    // insertion.
    child->removeFromParent();
    DisplayObject& added = *child;
    children_.insert(children_.begin() + std::min(index, numChildren()), std::move(child));
    added.parent_ = this;
    added.markWhole();
    if (stage_) {
        stage_->loop().requestRender();
        moveToStage(added, stage_);
    }
}

void Sprite::removeChild(DisplayObject& child) {
    const auto place = children_.begin() + requireChild(child);
    // Keeps the child alive after the erase, which may drop the last other reference.
    const DisplayObjectPtr kept = *place;
    child.markWhole();
    children_.erase(place);
    child.parent_ = nullptr;
    if (stage_) {
        stage_->damage_.withdraw(child);
        moveToStage(child, nullptr);
    }
}

void Sprite::removeChildren() {
    while (!children_.empty())
        removeChild(*children_.back());
}

void Sprite::setChildIndex(DisplayObject& child, int index) {
    const auto from = children_.begin() + requireChild(child);
    requireIndex(index, numChildren() - 1);
    const auto to = children_.begin() + index;
    if (from == to)
        return;
    // Rotating moves one child and keeps the order of the rest: taking A to index 2 in A, B, C
    // gives B, C, A.
    from < to ? std::rotate(from, from + 1, to + 1) : std::rotate(to, from, from + 1);
    child.markWhole();
}

void Sprite::moveToTop(DisplayObject& child) {
    setChildIndex(child, numChildren() - 1);
}

void Sprite::swapChildren(DisplayObject& a, DisplayObject& b) {
    std::swap(children_[requireChild(a)], children_[requireChild(b)]);
    a.markWhole();
    b.markWhole();
}

void Sprite::setMouseChildren(bool enabled) {
    if (std::exchange(mouseChildren_, enabled) != enabled && stage_)
        stage_->loop().requestRender();
}

int Sprite::requireChild(const DisplayObject& child) const {
    const int index = childIndex(child);
    if (index < 0)
        throw Error(u"The object is not a child of this container."_s, Error::Kind::Argument);
    return index;
}

void Sprite::moveToStage(DisplayObject& root, Stage* stage) {
    // The whole branch moves before any of it is told, since what is told may change the tree.
    std::vector<DisplayObjectPtr> branch{root.shared_from_this()};
    // The list grows while it is walked, so the loop goes by index. Parents come before their
    // children.
    for (std::size_t i = 0; i < branch.size(); ++i) {
        DisplayObject& object = *branch[i];
        // The old stage's router must drop its pointers before stageChanged runs for any object.
        if (Stage* left = std::exchange(object.stage_, stage))
            left->input_->forget(object);
        std::ranges::copy(object.childList(), std::back_inserter(branch));
    }
    for (const auto& object : branch)
        object->stageChanged();
}

} // namespace kv
