/*
 * Builds a link from a command's attributes: first its address and looks, then the handlers for
 * press and click, and last those for the pointer entering and leaving. The handlers live in the
 * link's own listener manager and run long after buildLink has returned. They refer to the text
 * context, which therefore has to outlive the link.
 */
#include "text/LinkBuilder.h"

#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"
#include "script/Attributes.h"
#include "script/EventAttributes.h"

namespace kv {
namespace {

bool isGiven(const Table& hArg, Key name) {
    return hArg.get(name).toBoolean();
}

QRgb colorOf(const Table& hArg, Key name) {
    return toUint32(parseInt(hArg.text(name))) & RGB_MASK;
}

// The look comes in with its defaults, and an attribute that is not given leaves its part alone.
// The prefix hf, for instance, reads hf_color, hf_alpha and hf_ul.
void readLook(Table& hArg, const QString& prefix, Link::Look& look) {
    if (const QString name = prefix + u"_color"_s; isGiven(hArg, name))
        look.color = colorOf(hArg, name);
    if (const QString name = prefix + u"_alpha"_s; isGiven(hArg, name))
        look.alpha = std::clamp(argChk_Num(hArg, name, look.alpha), 0.0, 1.0);
    look.underline = argChk_Boolean(hArg, QString(prefix + u"_ul"_s), look.underline);
}

void playOn(Link& link, EventType type, TextContext& context, const Table& hArg,
            const QString& attribute) {
    // The sound's attributes are captured by value because the table they came from may be gone
    // when the event fires.
    if (const std::optional<Table> sound = soundAttributes(hArg, attribute))
        link.evlm.add(link, type,
                      [&context, sound](Event&) { context.hTag.call(u"playse", Table(*sound)); });
}

} // namespace

std::shared_ptr<Link> buildLink(TextContext& context, Table& hArg,
                                std::function<void(const Link&, const QString&)> showHint) {
    auto made = std::make_shared<Link>();
    Link& link = *made;
    link.href = hArg.text(u"href");
    link.target = hArg.text(u"target");
    readLook(hArg, u"f"_s, link.looks[Link::Normal]);
    readLook(hArg, u"hf"_s, link.looks[Link::Hover]);
    readLook(hArg, u"af"_s, link.looks[Link::Active]);

    if (isGiven(hArg, u"fn") || isGiven(hArg, u"label"))
        context.addEvent(link, events::mouseDown, eventRegistration(hArg));
    playOn(link, events::mouseDown, context, hArg, u"clickse"_s);
    // The handler refers to the link and does not hold the shared pointer, since a link that owned
    // itself through its listeners would never be freed. The address is read at the click, so a
    // later change to it counts.
    if (!link.href.isEmpty())
        link.evlm.add(link, events::click,
                      [&](Event&) { context.stage.loop().host().openUrl(link.href); });
    // Without a cursor nothing can hover, so the hover look is made equal to the normal one and
    // the enter, leave and hint handlers are left out. Press and click are registered above this
    // point because they are needed either way.
    if (!context.hasCursor()) {
        link.looks[Link::Hover] = link.looks[Link::Normal];
        return made;
    }

    if (hArg.has(u"onenter"))
        context.addEvent(link, events::rollOver, hoverRegistration(hArg, u"onenter"));
    if (hArg.has(u"onleave"))
        context.addEvent(link, events::rollOut, hoverRegistration(hArg, u"onleave"));
    if (hArg.has(u"hint")) {
        link.evlm.add(link, events::rollOver,
                      [&link, showHint = std::move(showHint), hint = hArg.text(u"hint")](Event&) {
                          showHint(link, hint);
                      });
        // A press hides the hint as well, without waiting for the pointer to leave.
        for (const EventType type : {events::rollOut, events::mouseDown})
            link.evlm.add(link, type, [&context](Event&) { context.hint->hide(); });
    }
    playOn(link, events::rollOver, context, hArg, u"enterse"_s);
    playOn(link, events::rollOut, context, hArg, u"leavese"_s);
    return made;
}

Table linkSpanAttributes(const Table& hArg) {
    Table attributes;
    // Attributes that are not given stay out of the table, so it may be empty.
    if (isGiven(hArg, u"b_alpha"))
        attributes.set(u"backgroundAlpha", hArg.text(u"b_alpha"));
    if (isGiven(hArg, u"b_color"))
        attributes.set(u"backgroundColor", colorText(colorOf(hArg, u"b_color")));
    return attributes;
}

} // namespace kv
