#pragma once

// A kind of layer, as [add_lay class=...] names it. One object of each is given to the layer stack:
// it makes the pages, holds what they all share, and puts its family of tags into the tag table
// when it is constructed. It outlives its layers. PictureLayers is the model.

#include "layers/ILayer.h"

namespace kv {

class Pages;

class PageClass {
public:
    virtual ~PageClass() = default;

    // The name of the pages' C++ class, for messages.
    virtual QString className() const = 0;
    virtual bool isAvailable() const { return true; }
    // Otherwise one page serves as both fore and back.
    virtual bool hasBackPage() const { return true; }
    virtual std::shared_ptr<ILayer> makePage() = 0;

    // A layer of this class has been put on the stage and can be found by name.
    virtual void layerAdded(Pages&) {}
    // [clear_lay] is about to clear this layer; its `page` has not been checked yet.
    virtual void layerClearing(const Pages&, const Table& /*hArg*/) {}
};

} // namespace kv
