#pragma once

#include "runtime/display/Shape.h"

namespace kv {

// A container, with a drawing of its own below its children. Index 0 is the bottom. An index out of
// range fails with an Error of the range kind; adding an object takes it from its old parent.
class Sprite : public Shape {
public:
    Sprite();
    ~Sprite() override;

    const std::vector<DisplayObjectPtr>& children() const { return children_; }
    int numChildren() const { return int(children_.size()); }
    // -1 for an object that is not a child.
    int childIndex(const DisplayObject& child) const;

    void addChild(DisplayObjectPtr child);
    void addChildAt(DisplayObjectPtr child, int index);
    void removeChild(DisplayObject& child);
    void removeChildren();
    // Takes the child out and puts it back at `index`, counted in the list without it.
    void setChildIndex(DisplayObject& child, int index);
    void moveToTop(DisplayObject& child);
    void swapChildren(DisplayObject& a, DisplayObject& b);

    // When off, a hit on any descendant counts as a hit on this sprite.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool enabled);

private:
    std::span<const DisplayObjectPtr> childList() const override { return children_; }
    int requireChild(const DisplayObject& child) const;
    static void moveToStage(DisplayObject& root, Stage* stage);

    std::vector<DisplayObjectPtr> children_;
    bool mouseChildren_ = true;
};

} // namespace kv
