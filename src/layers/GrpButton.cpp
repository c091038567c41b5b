/*
 * Runs a picture button from its attribute table. lay registers the script events, the listeners
 * for look and sound, and dragging, then starts the load; pictureLoaded later cuts the strip into
 * frames and shows the picture. Pointer and keyboard share one path: rolling over only takes the
 * focus, and the focus events call enter and leave, while the Enter key is turned into mouse
 * events. prmInit holds the table as lay left it and serves the sounds, the late placement and the
 * record. clearLay undoes all this in an order that matters.
 */
#include "layers/GrpButton.h"

#include "assets/Gateway.h"
#include "assets/LoadMng.h"
#include "core/Amf3.h"
#include "core/Error.h"
#include "layers/Dragging.h"
#include "layers/Pictures.h"
#include "layers/Positioning.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"
#include "runtime/loop/Keys.h"
#include "script/Attributes.h"
#include "script/EventAttributes.h"

namespace kv {
namespace {

bool hasRightClick(const Table& hArg) {
    return hArg.has(u"r_label") || hArg.has(u"r_fn");
}

bool isEnter(const Event& event) {
    const auto* key = event.as<KeyboardEvent>();
    return key && key->key.keyCode == keys::enter;
}

TablePtr readRecord(ByteReader& in) {
    TablePtr attributes = readAmf3(in).asTable();
    if (!attributes || attributes->text(u"pic").isEmpty())
        throw Error(u"ボタンの記録が壊れています"_s, Error::Kind::Type);
    return attributes;
}

} // namespace

void GrpButton::lay(Table& hArg) {
    // doPic is set when the load is requested, so a second call is refused even while the picture
    // is still on its way.
    if (doPic)
        throw Raised(u"[%1] 初期化は一度のみです"_s.arg(tagName(hArg)));
    const QString pic = requiredText(hArg, tagName(hArg), u"pic");
    _enabled = argChk_Boolean(hArg, u"enabled", true);
    setLook(hArg, *this);
    // The place depends on the picture; this is so that a bad one is the tag's error.
    setXY(context_.facts, *this, hArg, *this);
    registerEvents(hArg);

    LoadMng ldMng(context_.gateway);
    doPic = ldMng.getDoc(pic, lifetime_.guard([this](DisplayObject&) { pictureLoaded(); }));

    setTabEnabled(_enabled);
    setMouseEnabled(_enabled);
    setMouseChildren(false);
    listenToPresses(hArg);
    if (_enabled && hasCursor())
        listenToHover(hArg);
    // Dragging has a keeper of its own because setDragEvt first clears the one it is given, which
    // would drop the listeners added above.
    setDragEvt(context_, *this, hArg, evlmDrag);

    if (argChk_Boolean(hArg, u"join", false))
        ldMng.join();
    // The stored table must not ask for a join, or playing back the record would wait for the
    // picture again.
    hArg.set(u"join", false);
    // pictureLoaded reads prmInit, so it has to be filled before the load starts.
    prmInit = hArg;
    ldMng.start();
}

void GrpButton::registerEvents(Table& hArg) {
    const bool atDown = argChk_Boolean(hArg, u"event_at_down", false);
    const EventType clickType = atDown ? events::mouseDown : events::click;
    context_.addEvent(*this, clickType, eventRegistration(hArg));
    if (context_.rsvBtnEvt4GameBtn)
        context_.rsvBtnEvt4GameBtn(evtLisMng, *this, clickType);

    if (!hasRightClick(hArg))
        return;
    // The right click takes over `call` and `arg` of the left one unless it has its own. `global`
    // has no such choice: the plain attribute, where present, replaces r_global.
    if (!hArg.has(u"r_call") && hArg.has(u"call"))
        hArg.set(u"r_call", hArg.get(u"call"));
    if (!hArg.has(u"r_arg") && hArg.has(u"arg"))
        hArg.set(u"r_arg", hArg.get(u"arg"));
    Table registration = eventRegistration(hArg, u"r_"_s);
    if (hArg.has(u"global"))
        registration.set(u"global", hArg.get(u"global"));
    context_.addEvent(*this, atDown ? events::rightMouseDown : events::rightClick,
                      std::move(registration));
}

void GrpButton::listenToPresses(const Table& hArg) {
    evtLisMng.add(*this, events::keyDown, [this](Event& event) {
        if (isEnter(event))
            dispatch(MouseEvent(events::mouseDown));
    });
    evtLisMng.add(*this, events::keyUp, [this](Event& event) {
        if (!isEnter(event))
            return;
        // A script run by mouseUp may let the button go, so this reference keeps it alive for the
        // click.
        const DisplayObjectPtr kept = shared_from_this();
        kept->dispatch(MouseEvent(events::mouseUp));
        kept->dispatch(MouseEvent(events::click));
    });

    const auto press = [this](Event&) {
        hideHint();
        showFrame(Frame::Pressed);
        playSound(u"clickse"_s);
    };
    const auto release = [this](Event& event) {
        hideHint();
        // After a mouseUp the pointer is still over the button, provided there is one; on a touch
        // screen the button goes back to normal. The other events go by entered_.
        const bool over = event.type() == events::mouseUp ? hasCursor() : entered_;
        showFrame(over ? Frame::Hover : Frame::Normal);
    };
    evtLisMng.add(*this, events::mouseDown, press);
    for (const EventType type : {events::mouseUp, events::rollOut, events::releaseOutside})
        evtLisMng.add(*this, type, release);
    if (hasRightClick(hArg)) {
        evtLisMng.add(*this, events::rightMouseDown, press);
        evtLisMng.add(*this, events::rightMouseUp, release);
    }
}

void GrpButton::listenToHover(const Table& hArg) {
    evtLisMng.add(*this, events::focusIn, [this](Event&) { enter(); });
    evtLisMng.add(*this, events::focusOut, [this](Event&) { leave(); });
    // Only the focus is moved here. The focusIn that follows calls enter, just as it does when the
    // keyboard reaches the button.
    evtLisMng.add(*this, events::rollOver, [this](Event&) { context_.stage.setFocus(this); });
    evtLisMng.add(*this, events::rollOut, [this](Event&) {
        leave();
        context_.stage.setFocus(&context_.stage);
    });

    if (hArg.has(u"onenter"))
        context_.addEvent(*this, events::rollOver, hoverRegistration(hArg, u"onenter"));
    if (hArg.has(u"onleave"))
        context_.addEvent(*this, events::rollOut, hoverRegistration(hArg, u"onleave"));

    strHint = hArg.text(u"hint");
    if (strHint.isEmpty())
        return;
    setName(u"btn:"_s + strHint);
    // The hint box is shared through the context and made for the first button that needs it.
    // showHint and hideHint rely on this: they use it only when strHint is not empty.
    if (!context_.hint)
        context_.hint.emplace(context_.stage);
}

void GrpButton::pictureLoaded() {
    context_.gateway.adjustRetinaSize(prmInit.text(u"pic"), *doPic);
    setXY(context_.facts, *doPic, prmInit, *this, false, true);
    // A strip 300 wide and 40 high gives frames of 100 by 40. A disabled button gets no frame
    // size, so showFrame does nothing and its picture is shown whole.
    if (_enabled)
        frameSize_ = QSize(toInt32(doPic->width()) / 3, toInt32(doPic->height()));
    // The pointer or the focus may have arrived while the picture was loading.
    showFrame(entered_ ? Frame::Hover : Frame::Normal);
    addChild(doPic);
}

void GrpButton::showFrame(Frame frame) {
    if (frameSize_)
        setScrollRect(QRectF(QPointF(int(frame) * frameSize_->width(), 0), *frameSize_));
}

void GrpButton::enter() {
    entered_ = true;
    showHint();
    showFrame(Frame::Hover);
    playSound(u"enterse"_s);
}

// Rolling out gives up the focus too, so this is reached twice.
void GrpButton::leave() {
    // The frame is reset on every call, but the hint and the sound are dealt with only once for
    // each enter.
    showFrame(Frame::Normal);
    if (!std::exchange(entered_, false))
        return;
    hideHint();
    playSound(u"leavese"_s);
}

void GrpButton::showHint() {
    if (strHint.isEmpty() || !parent())
        return;
    DisplayObject& hint = context_.hint->show(strHint);
    // The hint is on the stage, and the button's page may have been moved.
    const QPointF corner = parent()->localToGlobal({x(), y()});
    // A button in the lower half of the stage has its hint above it, others below. With a stage
    // 600 high, a corner at 400 and a hint 20 high, the hint goes to 380.
    const bool above = corner.y() > context_.facts.stageH / 2.0;
    hint.setX(std::round(corner.x() + (width() - hint.width()) / 2));
    hint.setY(std::round(above ? corner.y() - hint.height() : corner.y() + height()));
}

void GrpButton::hideHint() {
    if (!strHint.isEmpty())
        context_.hint->hide();
}

void GrpButton::playSound(const QString& attribute) const {
    if (std::optional<Table> sound = soundAttributes(prmInit, attribute))
        context_.hTag.call(u"playse", *sound);
}

bool GrpButton::hasCursor() const {
    return context_.stage.loop().host().facts().hasCursor;
}

void GrpButton::releaseFocus() {
    if (context_.stage.focus() == this)
        context_.stage.setFocus(&context_.stage);
}

void GrpButton::setEnabled(bool enabled) {
    // A focus held elsewhere is left alone, and a button laid with enabled=false stays out of the
    // tab order whatever the page asks for.
    if (!enabled)
        releaseFocus();
    setTabEnabled(enabled && _enabled);
}

void GrpButton::clearLay(Table&) {
    // Being cleared is not being left, and makes no sound: at shut-down there is none to be had.
    evtLisMng.clear();
    // The listeners are gone by now, so losing the focus does not run leave. The hint is therefore
    // hidden by hand below.
    releaseFocus();
    if (std::exchange(entered_, false))
        hideHint();
    // This comes before doPic is emptied, because a load callback that still ran would use it.
    lifetime_.renew();
    if (doPic)
        Gateway::Unloader(*std::exchange(doPic, {}));
    removeChildren();
}

void GrpButton::recordAMF(ByteWriter& out) const {
    // The table includes the defaults and the r_ attributes that lay filled in.
    writeAmf3(out, prmInit);
}

void GrpButton::playbackAMF(ByteReader& in, LoadMng&) {
    const TablePtr attributes = readRecord(in);
    // The group is not used: lay loads the picture through a LoadMng of its own.
    lay(*attributes);
}

void GrpButton::checkRecord(ByteReader& in) {
    // Reads the record just as playbackAMF does, so the stream ends up at the same place, but
    // makes nothing.
    readRecord(in);
}

QString GrpButton::dump() const {
    return urlOf(doPic.get());
}

} // namespace kv
