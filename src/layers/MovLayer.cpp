/*
 * Shows a video on a page by stretching a fixed surface to the wanted size. lay and playbackAMF
 * both set size, loop and volume and then call play, which hands the file to nsMng; pictures come
 * back through show, and the tags steer the same player. The page's scale carries the size, so
 * sizes pass through surfaceSize and setSurfaceSize, and a negative scale means a mirrored video.
 */
#include "layers/MovLayer.h"

#include "assets/Locations.h"
#include "assets/SearchTable.h"
#include "layers/BaseRecord.h"
#include "layers/Positioning.h"
#include "runtime/display/Compositor.h"
#include "runtime/display/Stage.h"
#include "script/Attributes.h"
#include "sound/SoundVariables.h"

namespace kv {

namespace {

constexpr QSizeF kSurface(320, 240);
constexpr double kBgmVolume = -1;

// What follows the base record.
struct VideoRecord {
    // Braces evaluate their items from left to right, so the fields are read in the order in which
    // recordAMF writes them; the two must change together.
    static VideoRecord read(ByteReader& in) {
        return {in.readText(), in.readU32(), in.readU32(), in.readBoolean(), in.readFloat()};
    }

    QString fn;
    std::uint32_t width, height;
    bool loop;
    double volume;
};

// A size goes into the scale and comes back; this keeps 100 from returning as 99.999.
double tidied(double length) {
    // Taking the absolute value drops the mirroring, which the record keeps apart from the size.
    return std::round(std::abs(length) * 1000) / 1000;
}

} // namespace

MovLayer::MovLayer(PageContext& context, Mixer& mixer)
    : Layer(context), nsMng({context.gateway, mixer, context.myTrace}) {
    setMouseEnabled(false);
    addChild(picture_);
}

void MovLayer::lay(Table& hArg) {
    const RunFacts& facts = context().facts;
    const QString fn = hArg.text(u"fn");
    // Cleared before the attributes are applied, so that this tag's own settings survive. Without
    // fn the running video stays.
    if (!fn.isEmpty())
        clearLay(hArg);
    setLook(hArg, *this);
    // Lengths from the script are multiplied by the retina rate; the stage size, used when none is
    // given, is not. At a rate of 2, width=400 with scale_x=0.5 gives 400.
    const auto side = [&](Key name, Key scale, double whole) {
        const double length =
            hArg.text(name).isEmpty() ? whole : argChk_Num(hArg, name, 0) * facts.retinaRate;
        return hArg.has(scale) ? length * argChk_Num(hArg, scale, 1) : length;
    };
    setSurfaceSize(side(u"width", u"scale_x", facts.stageW),
                   side(u"height", u"scale_y", facts.stageH));
    // An omitted loop keeps its last value, even across clearLay, while an omitted volume goes
    // back to 1.
    loop = argChk_Boolean(hArg, u"loop", loop);
    volume_ = argChk_Num(hArg, u"volume", 1);
    // Replaced at once, so what gets recorded is the volume looked up here and not -1.
    if (volume_ == kBgmVolume)
        volume_ = playerVolume(context().scopes, u"BGM"_s);
    setPos(hArg);
    play(fn);
}

void MovLayer::play(const QString& fn) {
    if (fn.isEmpty())
        nsMng.setVolume(volume_);
    else
        nsMng.play({.fn = fn,
                    .ext = EXT_MOVLOADER,
                    .loop = loop,
                    .volume = volume_,
                    .ed = this,
                    .onPicture = std::bind_front(&MovLayer::show, this)});
    fn_ = fn;
}

void MovLayer::show(QImage picture) {
    // Stretches the picture over the surface: 640 by 480 gives 0.5 on both axes. The size has to
    // be read before the move below empties the picture.
    picture_->setScaleX(kSurface.width() / picture.width());
    picture_->setScaleY(kSurface.height() / picture.height());
    picture_->setImage(std::move(picture));
}

void MovLayer::draw(QImage& bitmap) const {
    // A snapshot must not become a way to the pictures of an enciphered video.
    if (nsMng.isPlaying() && !isInList(suffixOf(path()), u"f4v_|flv_"))
        drawObject(bitmap, *this);
}

void MovLayer::clearLay(Table& hArg) {
    Layer::clearLay(hArg);
    nsMng.clear();
    fn_.clear();
    picture_->setImage({});
}

void MovLayer::recordAMF(ByteWriter& out) const {
    // The scale is how the surface gets its size, which the record holds as a width and a height,
    // so only the direction of each is left to the scale fields: 1 unless the video is mirrored.
    BaseRecord base = BaseRecord::of(*this, _visible());
    base.scaleX = std::copysign(1.0, scaleX());
    base.scaleY = std::copysign(1.0, scaleY());
    base.write(out);
    out.writeText(fn_);
    out.writeU32(toUint32(surfaceSize().width()));
    out.writeU32(toUint32(surfaceSize().height()));
    out.writeBoolean(loop);
    out.writeFloat(volume_);
}

void MovLayer::playbackAMF(ByteReader& in, LoadMng& group) {
    clearWhole(*this);
    if (in.remaining() == 0)
        return;
    Layer::playbackAMF(in, group);
    const VideoRecord record = VideoRecord::read(in);
    // The base record has just restored the direction: a width of 640 with a scale of -1 becomes
    // -640, and so a scale of -2.
    setSurfaceSize(std::copysign(record.width, scaleX()), std::copysign(record.height, scaleY()));
    loop = record.loop;
    volume_ = record.volume;
    play(record.fn);
}

// Has to consume the same bytes as playbackAMF, because Pages runs the second check on the same
// reader.
void MovLayer::checkAMF(ByteReader& in) const {
    if (in.remaining() == 0)
        return;
    Layer::checkAMF(in);
    VideoRecord::read(in);
}

QString MovLayer::dump() const {
    return Layer::dump() +
           u" fn:%1 w:%2 h:%3 lp:%4 vol:%5"_s.arg(fn_, numberToText(surfaceSize().width()),
                                                  numberToText(surfaceSize().height()),
                                                  Value(loop).toString(), numberToText(volume_));
}

// Returns true once a wait is set up, and false when there is nothing to wait for.
bool MovLayer::wv(Table& hArg) {
    const bool canskip = argChk_Boolean(hArg, u"canskip", true);
    // Nothing but the player could end the wait for a loop.
    if (!nsMng.isPlaying() || (nsMng.isLooping() && !canskip))
        return false;
    PseudoThread& interpreter = context().interpreter;
    const Listener resume = [this, &interpreter](Event& event) {
        // Anything but complete is the player skipping, which also clears the video off the page.
        if (event.type() != events::complete)
            clearWhole(*this);
        interpreter.next(context().runAnalyze);
    };
    if (canskip) {
        interpreter.event(context().stage, events::keyDown, resume);
        interpreter.event(context().stage, events::mouseDown, resume);
    }
    interpreter.event(*this, events::complete, resume);
    interpreter.next({});
    return true;
}

bool MovLayer::pausevideo(Table&) {
    nsMng.setPaused(true);
    return false;
}

bool MovLayer::resumevideo(Table&) {
    nsMng.setPaused(false);
    return false;
}

bool MovLayer::toggle_pausevideo(Table&) {
    nsMng.setPaused(!nsMng.isPaused());
    return false;
}

bool MovLayer::seek(Table& hArg) {
    // The offset is required only while a video plays.
    if (nsMng.isPlaying())
        nsMng.seek(argChk_Num(hArg, u"offset", kRequired));
    return false;
}

QRectF MovLayer::contentBounds() const {
    return {QPointF(), kSurface};
}

QSizeF MovLayer::surfaceSize() const {
    return {tidied(scaleX() * kSurface.width()), tidied(scaleY() * kSurface.height())};
}

void MovLayer::setSurfaceSize(double width, double height) {
    setScaleX(width / kSurface.width());
    setScaleY(height / kSurface.height());
}

} // namespace kv
