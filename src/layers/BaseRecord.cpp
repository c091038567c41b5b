/*
 * Carries a page's placement and look from a display object to a byte stream and back: of takes
 * the values from a page, write and read move them through a record, and applyTo puts them on a
 * page.
 */
#include "layers/BaseRecord.h"

#include "core/Error.h"
#include "core/Value.h"
#include "runtime/display/Sprite.h"

namespace kv {

BaseRecord BaseRecord::of(const DisplayObject& page, bool logicallyVisible) {
    return {page.alpha(),   page.blendMode(), page.rotation(), page.scaleX(), page.scaleY(),
            page.visible(), logicallyVisible, page.x(),        page.y()};
}

BaseRecord BaseRecord::read(ByteReader& in) {
    // A braced list is evaluated in order.
    return {in.readFloat(),   readBlendMode(in), in.readFloat(), in.readFloat(), in.readFloat(),
            in.readBoolean(), in.readBoolean(),  in.readFloat(), in.readFloat()};
}

void BaseRecord::write(ByteWriter& out) const {
    // The order is the format. The fields have no names in the stream and read takes them back by
    // position, so a change here needs the same change there and in the struct.
    out.writeFloat(alpha);
    out.writeText(blendModeName(blendMode));
    out.writeFloat(rotation);
    out.writeFloat(scaleX);
    out.writeFloat(scaleY);
    out.writeBoolean(shown);
    out.writeBoolean(logicallyVisible);
    out.writeFloat(x);
    out.writeFloat(y);
}

void BaseRecord::applyTo(DisplayObject& page) const {
    page.setAlpha(alpha);
    page.setBlendMode(blendMode);
    page.setRotation(rotation);
    page.setScaleX(scaleX);
    page.setScaleY(scaleY);
    page.setVisible(shown);
    page.setPosition({x, y});
}

BlendMode readBlendMode(ByteReader& in) {
    const QString name = in.readText();
    // An unknown name ends the reading with an error that quotes it, so no page is given a mode by
    // default.
    if (const std::optional<BlendMode> mode = blendModeByName(name))
        return *mode;
    throw Error(u"レイヤーの記録のブレンドモード【%1】が不正です"_s.arg(name),
                Error::Kind::Argument);
}

QString dumpBase(const DisplayObject& page, bool logicallyVisible) {
    // A page without a parent is listed with index -1.
    const int index = page.parent() ? page.parent()->childIndex(page) : -1;
    return u" idx:%1 v:%2 _v:%3 l:%4 t:%5"_s.arg(
        QString::number(index), Value(page.visible()).toString(),
        Value(logicallyVisible).toString(), numberToText(page.x()), numberToText(page.y()));
}

} // namespace kv
