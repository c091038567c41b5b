/*
 * Turns tag attributes into the position, blend mode, rotation and scale of a display object.
 * setXY resolves each axis through placeAlong and hands over to setXYByPos when `pos` is present
 * or, if asked, when neither axis is given. Both measure the object as the size of `base` times
 * the scale `target` has at that moment, so the scale must be set before the object is placed.
 * setLook applies appearance attributes, and clearLook puts the defaults back.
 */
#include "layers/Positioning.h"

#include "core/Error.h"
#include "script/Attributes.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

// The four ways to give a place along one axis, in order of precedence.
struct Axis {
    Key start, middle, end, fromFarEdge;
};
constexpr Axis kHorizontal{u"left", u"center", u"right", u"s_right"};
constexpr Axis kVertical{u"top", u"middle", u"bottom", u"s_bottom"};

std::optional<double> placeAlong(const Axis& axis, Table& hArg, double extent, double stageExtent,
                                 double retinaRate) {
    // A magnitude below 1 is a share of the stage, anything else configured pixels: on a stage
    // 1280 wide, 0.5 gives 640 and -0.25 gives -320, while 1 gives one pixel times retinaRate.
    const auto length = [&](Key name) {
        const double value = argChk_Num(hArg, name, 0);
        return value * (std::abs(value) < 1 ? stageExtent : retinaRate);
    };
    if (hArg.has(axis.start))
        return length(axis.start);
    if (hArg.has(axis.middle))
        return length(axis.middle) - extent / 2;
    if (hArg.has(axis.end))
        return length(axis.end) - extent;
    // Measured inwards from the far edge: on a 1280 stage an extent of 200 with s_right=0 lands at
    // 1080, flush with the edge.
    if (hArg.has(axis.fromFarEdge))
        return stageExtent - length(axis.fromFarEdge) - extent;
    // Empty rather than 0, so that setXY can tell an axis that was not given from one placed at 0.
    return {};
}

// The scale of a mirrored object is negative, so its sign is dropped here and dealt with in
// mirrorShift.
QSizeF extentOf(const DisplayObject& base, const DisplayObject& target) {
    return {base.width() * std::abs(target.scaleX()), base.height() * std::abs(target.scaleY())};
}

// A mirrored object reaches backwards from its position.
QPointF mirrorShift(const DisplayObject& target, QSizeF extent) {
    return {target.scaleX() < 0 ? extent.width() : 0, target.scaleY() < 0 ? extent.height() : 0};
}

} // namespace

void setXY(const RunFacts& facts, const DisplayObject& base, Table& hArg, DisplayObject& target,
           bool centerIfNone, bool isButton3) {
    if (hArg.has(u"pos"))
        return setXYByPos(facts, base, hArg.text(u"pos"), target);

    QSizeF extent = extentOf(base, target);
    if (isButton3)
        extent.rwidth() /= 3;
    const auto x = placeAlong(kHorizontal, hArg, extent.width(), facts.stageW, facts.retinaRate);
    const auto y = placeAlong(kVertical, hArg, extent.height(), facts.stageH, facts.retinaRate);
    // Needs both axes to be missing; if just one is given, the other falls back to 0.
    if (centerIfNone && !x && !y)
        return setXYByPos(facts, base, u"c"_s, target);

    const QPointF place = QPointF(x.value_or(0), y.value_or(0)) + mirrorShift(target, extent);
    target.setPosition(QPointF(toInt32(place.x()), toInt32(place.y())));
}

void setXYByPos(const RunFacts& facts, const DisplayObject& base, const QString& pos,
                DisplayObject& target) {
    // With a stage 1280 wide and an extent of 300, "r" puts the centre at 1130 and the left edge
    // at 980. A numeric `pos` is scaled by retinaRate and has no fractional form.
    const QSizeF extent = extentOf(base, target);
    const double half = extent.width() / 2;
    const double centre = pos.isEmpty() || pos == u"c" ? facts.stageW / 2.0
                          : pos == u"r"                ? facts.stageW - half
                          : pos == u"l"                ? half
                                                       : parseInt(pos) * facts.retinaRate;
    target.setPosition(QPointF(toInt32(toInt32(centre) - half), facts.stageH - extent.height()) +
                       mirrorShift(target, extent));
}

void setXYCenter(const RunFacts& facts, DisplayObject& object) {
    object.setPosition({(facts.stageW - object.width()) / 2, (facts.stageH - object.height()) / 2});
}

void argChk_BlendmodeAndSet(const Table& hArg, DisplayObject& target) {
    constexpr QStringView kRefused[] = {u"add",   u"alpha",  u"erase",   u"invert",
                                        u"layer", u"shader", u"subtract"};
    const QString name = hArg.text(u"blendmode");
    if (name.isEmpty())
        return;
    // Tested before the lookup, so that these names get the message for unsupported modes and not
    // the one for unknown values.
    if (std::ranges::count(kRefused, QStringView(name)) > 0)
        throw Raised(u"blendmode=%1 はサポートされません"_s.arg(name));
    const std::optional<BlendMode> mode = blendModeByName(name);
    if (!mode)
        throw Raised(u"blendmode=%1 は異常な値です"_s.arg(name));
    target.setBlendMode(*mode);
}

void setLook(Table& hArg, DisplayObject& target) {
    if (hArg.has(u"alpha"))
        target.setAlpha(argChk_Num(hArg, u"alpha", 1));
    argChk_BlendmodeAndSet(hArg, target);
    if (hArg.has(u"rotation"))
        target.setRotation(argChk_Num(hArg, u"rotation", 0));
    if (hArg.has(u"scale_x"))
        target.setScaleX(argChk_Num(hArg, u"scale_x", 1));
    if (hArg.has(u"scale_y"))
        target.setScaleY(argChk_Num(hArg, u"scale_y", 1));
}

void clearLook(Table& hArg, DisplayObject& target) {
    target.setBlendMode(BlendMode::Normal);
    target.setRotation(0);
    target.setScaleX(1);
    target.setScaleY(1);
    if (argChk_Boolean(hArg, u"filter", false))
        target.setFilters({});
    target.setColorTransform({});
}

} // namespace kv
