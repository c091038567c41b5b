/*
 * Draws a message page's background from box, b_alpha_isfixed and picture_. A [lay] updates these
 * in lay(), passes through drawBack(), which changes the picture if its name differs, and ends in
 * reloadLayBack(), the step that puts the values on the screen. A change to box or the flag
 * therefore shows only after one of the last two has run.
 */
#include "layers/TxtBack.h"

#include "assets/Gateway.h"
#include "assets/LoadMng.h"
#include "script/Attributes.h"

namespace kv {
namespace {

constexpr double kInitialMargin = 16;

constexpr Key kAttributes[] = {u"b_left",  u"b_top",           u"b_width", u"b_height",  u"b_color",
                               u"b_alpha", u"b_alpha_isfixed", u"b_pic",   u"back_clear"};

} // namespace

// Braces evaluate their items from left to right, so the fields are read in the order in which
// write() puts them out.
TxtBack::Box TxtBack::Box::read(ByteReader& in) {
    return {in.readI32(), in.readI32(), in.readI32(), in.readI32(), in.readU32(), in.readFloat()};
}

void TxtBack::Box::write(ByteWriter& out) const {
    for (const std::int32_t length : {b_left, b_top, b_width, b_height})
        out.writeI32(length);
    out.writeU32(b_color);
    out.writeFloat(b_alpha);
}

TxtBack::TxtBack(PageContext& context) : context_(context) {
    const RunFacts& facts = context.facts;
    // At a retinaRate of 2 the margin is 32, and the box is 64 narrower and lower than the stage.
    // b_alpha stays 0, so a new background is invisible.
    const int margin = toInt32(kInitialMargin * facts.retinaRate);
    box = {margin, margin, facts.stageW - 2 * margin, facts.stageH - 2 * margin};
    setMouseEnabled(false);
    setMouseChildren(false);
}

void TxtBack::lay(Table& hArg) {
    if (std::ranges::none_of(kAttributes, [&](Key name) { return hArg.has(name); }))
        return;
    QString name = hArg.text(u"b_pic");
    // If a picture is up, back_clear also drops a b_pic given in the same tag; if none is, that
    // b_pic is still loaded. The lengths below are read in either case.
    if (argChk_Boolean(hArg, u"back_clear", false)) {
        box.b_color = 0;
        box.b_alpha = 0;
        b_alpha_isfixed = false;
        if (picture_)
            name.clear();
        removePicture();
    } else {
        if (hArg.has(u"b_color"))
            box.b_color = toUint32(parseInt(hArg.text(u"b_color")));
        box.b_alpha = argChk_Num(hArg, u"b_alpha", box.b_alpha);
        b_alpha_isfixed = argChk_Boolean(hArg, u"b_alpha_isfixed", b_alpha_isfixed);
    }

    const auto readLength = [&](Key attribute, std::int32_t& length) {
        // An absent length keeps its value. At a retinaRate of 2, b_left=10 is stored as 20.
        if (hArg.has(attribute))
            length = toInt32(argChk_Num(hArg, attribute, kRequired) * context_.facts.retinaRate);
    };
    readLength(u"b_left", box.b_left);
    readLength(u"b_top", box.b_top);
    readLength(u"b_width", box.b_width);
    readLength(u"b_height", box.b_height);

    LoadMng group(context_.gateway);
    // Without a new name the current one is passed, so drawBack() only redraws.
    drawBack(name.isEmpty() || name == u"null" ? b_pic : name, group);
    group.start();
}

void TxtBack::drawBack(const QString& name, LoadMng& group) {
    // The name may refer to b_pic itself, as it can from lay(). It is then equal, and
    // removePicture() cannot empty it in mid-use.
    if (name != b_pic) {
        // A name that leads nowhere throws here, and leaves the old picture.
        DisplayObjectPtr loading;
        if (!name.isEmpty())
            loading =
                group.getDoc(name, [&gateway = context_.gateway, name](DisplayObject& loaded) {
                    gateway.adjustRetinaSize(name, loaded);
                });
        removePicture();
        b_pic = name;
        picture_ = std::move(loading);
        if (picture_)
            addChild(picture_);
    }
    reloadLayBack();
}

void TxtBack::removePicture() {
    removeChildren();
    if (picture_)
        Gateway::Unloader(*std::exchange(picture_, {}));
    b_pic.clear();
}

void TxtBack::reloadLayBack() {
    // [clearsysvar] takes the setting away.
    const Value& factor = context_.scopes.sys.get(kBackAlpha);
    reloadLayBack(factor.isNullish() ? 1 : factor.toNumber());
}

void TxtBack::reloadLayBack(double factor) {
    // With b_alpha 0.8 and a factor of 0.5 this gives 0.4, or 0.8 if fixed. A NaN fails the next
    // comparison and counts as 0.
    const double wanted = b_alpha_isfixed ? box.b_alpha : factor * box.b_alpha;
    const double opacity = wanted > 0 ? std::min(wanted, 1.0) : 0;
    clearDrawing();
    if (picture_) {
        picture_->setVisible(opacity > 0);
        picture_->setAlpha(opacity);
        picture_->setPosition(QPointF(box.b_left, box.b_top));
    } else if (opacity > 0) {
        // QColor ignores the top byte of b_color, so the opacity is set separately.
        QColor color(box.b_color);
        color.setAlphaF(float(opacity));
        fillRect(QRectF(box.b_left, box.b_top, box.b_width, box.b_height), color);
    }
}

} // namespace kv
