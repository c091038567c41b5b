#pragma once

#include "core/ByteStream.h"
#include "core/Table.h"
#include "runtime/display/DisplayObject.h"

namespace kv {

class LoadMng;

// A page: one of the two sides of a layer, or a button on one. Every page is a display object too.
class ILayer {
public:
    virtual ~ILayer() = default;

    virtual DisplayObject& object() = 0;

    virtual void lay(Table& hArg) = 0;
    // Whether the page is to be shown while it is the fore page. Whether it is shown just now is
    // the display object's affair: back pages never are, nor is any page during a transition.
    virtual bool _visible() const = 0;
    virtual void set_visible(bool visible) = 0;
    // For transitions and snapshots.
    virtual void draw(QImage& bitmap) const = 0;
    virtual void clearLay(Table& hArg) = 0;

    // A transition swaps only the layers that have a changed page.
    virtual bool changed() const = 0;
    virtual void resetChange() = 0;
    // `source` is the other page of the same layer.
    virtual void copy(const ILayer& source, LoadMng& group) = 0;

    virtual void recordAMF(ByteWriter& out) const = 0;
    virtual void playbackAMF(ByteReader& in, LoadMng& group) = 0;
    // Reads over one record as playback would, but changes nothing. Fails if it is damaged.
    virtual void checkAMF(ByteReader& in) const = 0;

    virtual QString dump() const = 0;
};

} // namespace kv
