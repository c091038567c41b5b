/*
 * Stacks pictures on a page and keeps them in two parallel lists, vctDo and vctDoFn, where one
 * index gives the object and its name. lay compares the request with sBkFn and sBkFace and then
 * either keeps the pictures or has loadPictures clear the page and fetch new ones. Pictures are
 * added through request and append, and leave through releaseFrom, so the lists stay equally long.
 * copy takes over pixels that are already loaded, while recordAMF and playbackAMF go through names
 * and load again.
 */
#include "layers/GrpLayer.h"

#include "assets/Gateway.h"
#include "assets/LoadMng.h"
#include "core/Error.h"
#include "layers/BaseRecord.h"
#include "layers/Pictures.h"
#include "layers/Positioning.h"
#include "runtime/display/Compositor.h"

namespace kv {
namespace {

// The record counts them in one signed byte.
constexpr std::size_t kMostPictures = 127;

struct PictureRecord {
    QString fn;
    QPointF position;
    BlendMode blendMode;
};

// Reads the list in the order recordAMF writes it. A count of 127 passes and 128 throws before any
// entry is read.
std::vector<PictureRecord> readPictures(ByteReader& in) {
    const std::size_t count = in.readU8();
    if (count > kMostPictures)
        throw Error(u"レイヤーの記録の画像数が不正です"_s, Error::Kind::Range);
    std::vector<PictureRecord> pictures;
    // The order inside the braces matters: a braced list is evaluated from left to right, so name,
    // x, y and blend mode are taken from the stream in that order.
    while (pictures.size() < count)
        pictures.push_back({in.readText(), {in.readFloat(), in.readFloat()}, readBlendMode(in)});
    return pictures;
}

std::optional<QString> textIfPresent(const Table& hArg, Key name) {
    return hArg.has(name) ? std::optional(hArg.text(name)) : std::nullopt;
}

// Null unless `picture` is a still one that has loaded.
DisplayObjectPtr sharePixels(const DisplayObject& picture) {
    const Bitmap* bitmap = bitmapOf(picture);
    if (!bitmap || bitmap->image().isNull())
        return nullptr;
    const auto content = std::make_shared<Bitmap>(bitmap->image());
    // A bare Bitmap is replaced by a bare one. Otherwise the bitmap sits inside the picture with a
    // matrix of its own, so the copy gets a Loader with the same URL and the matrix on its
    // content.
    if (bitmap == &picture)
        return content;
    content->setMatrix(bitmap->matrix());
    const auto loader = std::make_shared<Loader>(urlOf(&picture));
    loader->setContent(content);
    return loader;
}

void copyPlacement(const DisplayObject& from, DisplayObject& to) {
    BaseRecord::of(from, true).applyTo(to);
    // The filters are handed over separately from the base record.
    to.setFilters(from.filters());
}

Table describePlacement(const DisplayObject& object) {
    return {{u"alpha", object.alpha()},
            {u"blendMode", blendModeName(object.blendMode())},
            {u"rotation", object.rotation()},
            {u"scaleX", object.scaleX()},
            {u"scaleY", object.scaleY()},
            {u"visible", object.visible()},
            {u"width", object.width()},
            {u"height", object.height()},
            {u"x", object.x()},
            {u"y", object.y()}};
}

QString asLine(const Table& fields) {
    QStringList parts;
    for (const auto& [name, value] : fields)
        parts += name + u':' + value.toString();
    return parts.join(u' ');
}

} // namespace

GrpLayer::GrpLayer(PageContext& context, const FaceRegistry& faces)
    : Layer(context), faces_(faces) {
    // As a transparency group the pictures are composed with each other first, so the page's alpha
    // fades them as one image.
    setBlendMode(BlendMode::Layer);
}

void GrpLayer::lay(Table& hArg) {
    if (!hArg.has(u"fn")) {
        Layer::lay(hArg);
        // With sBkFn empty, alreadyShows cannot match, so the next lay that names a picture loads
        // it afresh.
        sBkFn.reset();
        sBkFace = textIfPresent(hArg, u"face");
    } else if (alreadyShows(hArg)) {
        Layer::lay(hArg);
    } else {
        loadPictures(hArg);
    }
}

// Leaving out face accepts whatever faces were last asked for: after fn=a face=x, a lay of fn=a
// keeps the pictures, and fn=a face=y reloads them. A changed scale, alpha or filter also forces a
// reload, as does a page without height.
bool GrpLayer::alreadyShows(const Table& hArg) const {
    return hArg.text(u"fn") == sBkFn && (!hArg.has(u"face") || hArg.text(u"face") == sBkFace) &&
           scaleX() == 1 && scaleY() == 1 && alpha() == 1 && filters().empty() && height() > 0;
}

void GrpLayer::loadPictures(Table& hArg) {
    const QString fn = hArg.text(u"fn");
    // Faces are resolved and counted before anything is cleared, so a refused request leaves the
    // old pictures up. The base takes one of the 127 places, which leaves room for 126 faces.
    const std::vector<Face> faces = faces_.resolve(hArg.text(u"face"));
    if (faces.size() >= kMostPictures) {
        throw Raised(u"[lay] 一つのページに置ける画像は%1枚までです（fn=%2）"_s.arg(
            QString::number(kMostPictures), fn));
    }
    clearWhole(*this);
    // These are set only after clearWhole, because clearLay resets both.
    sBkFn = fn;
    sBkFace = textIfPresent(hArg, u"face");
    Layer::lay(hArg);

    LoadMng ldMng(context().gateway);
    // Layer::lay has placed the page while it held no picture. Once the base has loaded, this
    // places it again, from a copy of the attributes, since setPos takes a table it may change.
    const auto place = [this, hArg] {
        Table attributes = hArg;
        setPos(attributes);
    };
    argChk_BlendmodeAndSet(hArg, append(fn, request(fn, ldMng, place)));
    for (const Face& face : faces) {
        DisplayObject& picture = append(face.fn, request(face.fn, ldMng));
        picture.setPosition(face.offset);
        argChk_BlendmodeAndSet({{u"blendmode", face.blendmode}}, picture);
    }
    ldMng.join();
    ldMng.start();
}

DisplayObjectPtr GrpLayer::request(const QString& fn, LoadMng& group,
                                   std::function<void()> onLoaded) const {
    return group.getDoc(
        fn, lifetime_.guard([this, fn, onLoaded = std::move(onLoaded)](DisplayObject& picture) {
            // A copy has been given the scale of its source, which was adjusted already.
            picture.setScaleX(1);
            picture.setScaleY(1);
            context().gateway.adjustRetinaSize(fn, picture);
            if (onLoaded)
                onLoaded();
        }));
}

// The returned reference is to the object, not to a slot of vctDo, so it stays valid when the
// vector grows.
DisplayObject& GrpLayer::append(const QString& fn, DisplayObjectPtr picture) {
    addChild(picture);
    vctDoFn += fn;
    return *vctDo.emplace_back(std::move(picture));
}

// Keeps the first pictures and drops the rest from the top: with five pictures, releaseFrom(2)
// removes indexes 4, 3 and 2. If there are no more than that, nothing happens.
void GrpLayer::releaseFrom(std::size_t first) {
    for (; vctDo.size() > first; vctDo.pop_back()) {
        vctDo.back()->removeFromParent();
        Gateway::Unloader(*vctDo.back());
        vctDoFn.removeLast();
    }
}

// Layer::lay calls this too. The base picture is what gets measured, or the page itself while it
// has none.
void GrpLayer::setPos(Table& hArg) {
    setXY(context().facts, vctDo.empty() ? *this : *vctDo.front(), hArg, *this, true);
}

void GrpLayer::draw(QImage& bitmap) const {
    drawObject(bitmap, *this);
}

void GrpLayer::clearLay(Table& hArg) {
    Layer::clearLay(hArg);
    sBkFn.reset();
    sBkFace.reset();
    releaseFrom(0);
}

// Replaces the base class's way of recording and playing back, which would load every picture
// again.
void GrpLayer::copy(const ILayer& source, LoadMng& group) {
    const auto& from = dynamic_cast<const GrpLayer&>(source);
    BaseRecord::of(from, from._visible()).applyTo(*this);
    set_visible(from._visible());
    strPos = from.strPos;
    sBkFn = from.sBkFn;
    sBkFace = from.sBkFace;

    // Only surplus pictures go here. With three in the source and two on this page, the loop
    // replaces indexes 0 and 1 and appends index 2.
    releaseFrom(from.vctDo.size());
    for (int i = 0; i < int(from.vctDo.size()); ++i) {
        const QString& fn = from.vctDoFn[i];
        const bool filled = i < int(vctDo.size());
        DisplayObjectPtr picture = sharePixels(*from.vctDo[i]);
        // A movie that this page has already plays on; another has to be loaded.
        if (!picture && !(filled && vctDoFn[i] == fn))
            picture = request(fn, group);

        if (picture && filled) {
            // The old picture comes out before the new one goes in at the same index, so the child
            // order keeps matching vctDo.
            removeChild(*vctDo[i]);
            Gateway::Unloader(*std::exchange(vctDo[i], picture));
            addChildAt(picture, i);
            vctDoFn[i] = fn;
        } else if (picture) {
            append(fn, picture);
        }
        // By now index i is filled in every case: kept, replaced or appended.
        copyPlacement(*from.vctDo[i], *vctDo[i]);
    }
}

void GrpLayer::recordAMF(ByteWriter& out) const {
    Layer::recordAMF(out);
    out.writeText(strPos);
    // One byte is enough, since loadPictures and readPictures both stop at 127.
    out.writeU8(std::uint8_t(vctDo.size()));
    for (int i = 0; i < int(vctDo.size()); ++i) {
        out.writeText(vctDoFn[i]);
        out.writeFloat(vctDo[i]->x());
        out.writeFloat(vctDo[i]->y());
        out.writeText(blendModeName(vctDo[i]->blendMode()));
    }
}

void GrpLayer::playbackAMF(ByteReader& in, LoadMng& group) {
    // Clearing comes first, or it would wipe the look that the record is about to set. It also
    // empties sBkFn, so the next lay with fn loads its pictures.
    clearWhole(*this);
    Layer::playbackAMF(in, group);
    strPos = in.readText();
    for (const PictureRecord& record : readPictures(in)) {
        DisplayObject& picture = append(record.fn, request(record.fn, group));
        picture.setPosition(record.position);
        picture.setBlendMode(record.blendMode);
    }
}

void GrpLayer::checkAMF(ByteReader& in) const {
    Layer::checkAMF(in);
    in.readText();
    // The result is dropped; reading it moves past the list and throws on a bad count.
    readPictures(in);
}

void GrpLayer::hPics(Table& names) const {
    for (const QString& fn : vctDoFn)
        names.set(fn, 0);
}

QString GrpLayer::dump() const {
    return Layer::dump() +
           u" a:%1 r:%2 pic:%3"_s.arg(numberToText(alpha()), numberToText(rotation()), grp_fns());
}

Table GrpLayer::dumpEx() const {
    List pictures;
    for (int i = 0; i < int(vctDo.size()); ++i) {
        Table fields{{u"fn", vctDoFn[i]}, {u"path", urlOf(vctDo[i].get())}};
        fields.merge(describePlacement(*vctDo[i]));
        pictures.items.push_back(std::move(fields));
    }
    return {{u"vct_pic", std::move(pictures)}};
}

void GrpLayer::debug_lay() const {
    const Trace& myTrace = context().myTrace;
    myTrace(u"debug_lay: len:%1"_s.arg(vctDo.size()), TraceLevel::Debug);
    myTrace(asLine(describePlacement(*this)), TraceLevel::Debug);
    const ListPtr pictures = dumpEx().get(u"vct_pic").asList();
    for (const Value& picture : pictures->items)
        myTrace(u'\t' + asLine(*picture.asTable()), TraceLevel::Debug);
}

} // namespace kv
