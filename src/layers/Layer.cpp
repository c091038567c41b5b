/*
 * Gives pages their shared look, position, dragging, visibility and record; lay and copy call the
 * virtual setPos and playbackAMF, so subclasses join in there.
 */
#include "layers/Layer.h"

#include "layers/BaseRecord.h"
#include "layers/Dragging.h"
#include "layers/Positioning.h"

namespace kv {

void Layer::lay(Table& hArg) {
    setLook(hArg, *this);
    setChange();
    setPos(hArg);
    setDragEvt(context_, *this, hArg, evlmDrag);
}

void Layer::setPos(Table& hArg) {
    setXY(context_.facts, *this, hArg, *this);
}

void Layer::set_visible(bool visible) {
    logicallyVisible_ = visible;
    setChange();
}

void Layer::clearLay(Table& hArg) {
    clearLook(hArg, *this);
    setChange();
}

void Layer::copy(const ILayer& source, LoadMng& group) {
    ByteWriter out;
    // The source is recorded before this page is cleared, and out must outlive the reader of its
    // bytes.
    source.recordAMF(out);
    clearWhole(*this);
    ByteReader in(out.bytes());
    playbackAMF(in, group);
}

void Layer::recordAMF(ByteWriter& out) const {
    BaseRecord::of(*this, logicallyVisible_).write(out);
}

void Layer::playbackAMF(ByteReader& in, LoadMng&) {
    const BaseRecord record = BaseRecord::read(in);
    record.applyTo(*this);
    // Also marks the page as changed.
    set_visible(record.logicallyVisible);
}

void Layer::checkAMF(ByteReader& in) const {
    // Subclasses read on from where this stops.
    BaseRecord::read(in);
}

QString Layer::dump() const {
    return dumpBase(*this, logicallyVisible_);
}

void clearWhole(ILayer& page) {
    Table hArg{{u"filter", true}};
    page.clearLay(hArg);
}

} // namespace kv
