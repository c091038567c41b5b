#pragma once

#include "layers/ILayer.h"
#include "layers/PageContext.h"

namespace kv {

// The base of most pages: the attributes that every [lay] shares, position, dragging, the change
// flag and the first nine fields of the record. A page class adds its content as children.
class Layer : public Sprite, public ILayer {
public:
    explicit Layer(PageContext& context) : context_(context) {}

    DisplayObject& object() final { return *this; }

    void lay(Table& hArg) override;
    bool _visible() const final { return logicallyVisible_; }
    void set_visible(bool visible) final;
    void draw(QImage&) const override {}
    // Position and visibility stay.
    void clearLay(Table& hArg) override;

    bool changed() const override { return changed_; }
    void resetChange() override { changed_ = false; }
    // By record and playback, so filters and the colour transform are not copied.
    void copy(const ILayer& source, LoadMng& group) override;

    void recordAMF(ByteWriter& out) const override;
    void playbackAMF(ByteReader& in, LoadMng& group) override;
    void checkAMF(ByteReader& in) const override;

    QString dump() const override;

protected:
    PageContext& context() const { return context_; }
    virtual void setPos(Table& hArg);
    void setChange() { changed_ = true; }

private:
    PageContext& context_;
    bool logicallyVisible_ = false;
    bool changed_ = false;
    EventListenerMng evlmDrag;
};

// Clears a page of everything, its filters included.
void clearWhole(ILayer& page);

} // namespace kv
