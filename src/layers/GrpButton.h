#pragma once

// An image button on a message page. Its picture is a strip of three equal frames: normal, pressed,
// and under the pointer. Its record is the attribute table that it was made from, so a page's copy
// or a bookmark simply makes it again.
//
// The page adds the button as a child and then calls lay() or playbackAMF(), once; it calls
// clearLay() before it lets the button go.

#include "layers/ILayer.h"
#include "layers/PageContext.h"
#include "runtime/loop/Lifetime.h"

namespace kv {

class GrpButton : public Sprite, public ILayer {
public:
    explicit GrpButton(PageContext& context) : context_(context) {}

    DisplayObject& object() override { return *this; }

    void lay(Table& hArg) override;
    bool _visible() const override { return visible(); }
    void set_visible(bool) override {}
    void draw(QImage&) const override {}
    void clearLay(Table& hArg) override;
    bool changed() const override { return false; }
    void resetChange() override {}
    void copy(const ILayer&, LoadMng&) override {}
    void recordAMF(ByteWriter& out) const override;
    void playbackAMF(ByteReader& in, LoadMng& group) override;
    void checkAMF(ByteReader& in) const override { checkRecord(in); }
    QString dump() const override;

    // checkAMF, for a page that has no button at hand.
    static void checkRecord(ByteReader& in);

    // Whether the button can take the keyboard focus. Mouse input is the page's to switch.
    void setEnabled(bool enabled);

private:
    // In the order of the strip.
    enum class Frame { Normal, Pressed, Hover };

    bool hasCursor() const;
    void releaseFocus();
    void registerEvents(Table& hArg);
    void listenToPresses(const Table& hArg);
    void listenToHover(const Table& hArg);
    void pictureLoaded();
    void showFrame(Frame frame);
    void enter();
    void leave();
    void showHint();
    void hideHint();
    void playSound(const QString& attribute) const;

    PageContext& context_;
    Table prmInit;
    DisplayObjectPtr doPic;
    QString strHint;
    bool _enabled = true;
    bool entered_ = false;
    std::optional<QSize> frameSize_;
    EventListenerMng evtLisMng;
    EventListenerMng evlmDrag;
    Lifetime lifetime_;
};

} // namespace kv
