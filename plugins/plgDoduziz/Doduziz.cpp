/*
 * Registers the tween and sequence tags and turns their attributes into motions and timings. A
 * single tween is filed in tweens_ under its target's name, which is how the waiting and stopping
 * tags find it again. A sequence is filed in sequences_ under the name in seq and has to be
 * created by tsy_seq_new before another tag can use it. Missing names and numbers that are not
 * finite end a tag with an exception.
 */
#include "Doduziz.h"

#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"

namespace kv {
namespace {

constexpr double kZoomedOut = 0.5; // both scale and opacity

QString prefixOf(const Table& hArg) {
    return u"[%1] "_s.arg(hArg.get(u"タグ名").toString());
}

// An attribute that is absent and one that is empty are refused alike, with the tag's name in
// front of the message.
QString required(const Table& hArg, Key name) {
    QString text = hArg.text(name);
    if (text.isEmpty())
        throw Raised(prefixOf(hArg) + u"%1は必須です"_s.arg(name.view()));
    return text;
}

// The size follows from the scale. To set it as well would squeeze a page whose picture differs.
void copyPlacement(const DisplayObject& from, DisplayObject& to) {
    to.setAlpha(from.alpha());
    to.setRotation(from.rotation());
    to.setScaleX(from.scaleX());
    to.setScaleY(from.scaleY());
    to.setPosition({from.x(), from.y()});
}

} // namespace

bool Doduziz::init(Table& hArg) {
    const auto tag = [this](bool (Doduziz::*handler)(Table&)) {
        return std::bind_front(handler, this);
    };
    // Wraps a method of Sequence without arguments as a tag.
    const auto command = [this](void (Sequence::*action)()) {
        return onSequence([action](Sequence& sequence, Table&) { (sequence.*action)(); });
    };
    // std::invoke calls a method such as isPaused and reads a data member such as repeatCount
    // alike, so one wrapper serves both. The result goes into the variable that the name attribute
    // gives.
    const auto getter = [this](auto member) {
        return onSequence([this, member](Sequence& sequence, Table& given) {
            lib->setVal(given.text(u"name"), std::invoke(member, sequence));
        });
    };
    const auto setRepeatCount = [this](Sequence& sequence, Table& given) {
        sequence.repeatCount = toInt32(lib->argChk_Num(given, u"text", kNaN));
    };
    const auto setSnapToClosest = [this](Sequence& sequence, Table& given) {
        sequence.snapToClosest = lib->argChk_Boolean(given, u"text", false);
    };
    return connect(
        hArg, {{u"tsy"_s, tag(&Doduziz::tsy)},
               {u"wait_tsy"_s, tag(&Doduziz::wait_tsy)},
               {u"stop_tsy"_s, tag(&Doduziz::stop_tsy)},
               {u"zoom_tsy"_s, tag(&Doduziz::zoom_tsy)},
               {u"tsy_seq_new"_s, tag(&Doduziz::tsy_seq_new)},
               {u"tsy_seq_push"_s, onSequence(std::bind_front(&Doduziz::tsy_seq_push, this))},
               {u"tsy_seq_pause"_s, command(&Sequence::pause)},
               {u"get_tsy_seq_paused"_s, getter(&Sequence::isPaused)},
               {u"tsy_seq_replay"_s, onSequence(std::bind_front(&Doduziz::tsy_seq_replay, this))},
               {u"get_tsy_seq_repeatcount"_s, getter(&Sequence::repeatCount)},
               {u"set_tsy_seq_repeatcount"_s, onSequence(setRepeatCount)},
               {u"tsy_seq_resume"_s, command(&Sequence::resume)},
               {u"tsy_seq_start"_s, command(&Sequence::start)},
               {u"tsy_seq_stop"_s, command(&Sequence::stop)},
               {u"get_tsy_seq_snaptoclosest"_s, getter(&Sequence::snapToClosest)},
               {u"set_tsy_seq_snaptoclosest"_s, onSequence(setSnapToClosest)},
               {u"tsy_seq_yoyo"_s, command(&Sequence::yoyo)}});
}

bool Doduziz::tsy(Table& hArg) {
    Motion motion = readMotion(hArg, u"[tsy] "_s);
    // Taken now, because the motion is moved away in the call to start() below.
    const QString name = motion.target()->name();
    // The layer's name is captured by value, as this function can run after the tag has returned
    // and hArg is out of reach.
    const auto completion = [this, layer = hArg.text(u"layer")](Motion& ended, CutShort how) {
        if (how.arrive)
            ended.moveTo(1);
        // The target may have gone by the time the tween ends, so it is looked up again here. The
        // copy comes after the jump to the end values and thus takes those over.
        if (const DisplayObjectPtr page = ended.target(); page && how.backlay && !layer.isEmpty())
            copyPlacement(*page, *lib->getLayerDO(layer, false));
    };
    tweens_.start(name, std::move(motion), readTiming(hArg, u"delay"), completion);
    return false;
}

// Without a completion to wait for, the tag returns false at once. The arrive and backlay
// attributes are read when the wait begins and kept for the function that stops the tween.
bool Doduziz::wait_tsy(Table& hArg) {
    const QString name = targetOf(hArg)->name();
    EventDispatcher* completion = tweens_.completionOf(name);
    return completion &&
           lib->waitCustomEvent([this, name, how = readCutShort(hArg)] { tweens_.stop(name, how); },
                                completion, lib->argChk_Boolean(hArg, u"canskip", true));
}

bool Doduziz::stop_tsy(Table& hArg) {
    tweens_.stop(targetOf(hArg)->name(), readCutShort(hArg));
    return false;
}

// Zooms a layer or a module about the middle of the stage, between half size at half opacity and
// full size at full opacity. The tag that changes its visibility is called before the tween when
// zooming in and after it when zooming out, so that the target can be seen throughout.
bool Doduziz::zoom_tsy(Table& hArg) {
    const DisplayObjectPtr target = targetOf(hArg);
    if (!hArg.has(u"visible"))
        throw Raised(u"plgDoduziz [zoom_tsy] 引数visibleは必須です"_s);
    const bool zoomsIn = lib->argChk_Boolean(hArg, u"visible", true);
    const Timing timing = readTiming(hArg, u"delay");

    const bool isLayer = !hArg.text(u"layer").isEmpty();
    // A layer is named by layer and page for the lay tag, a module by name for the plugin tag.
    Table showing = isLayer ? Table{{u"layer", hArg.get(u"layer")}, {u"page", hArg.text(u"page")}}
                            : Table{{u"name", hArg.get(u"plugin")}};
    showing.merge({{u"visible", zoomsIn}, {u"float", lib->argChk_Boolean(hArg, u"float", true)}});
    // Keeps its own copy of the attributes, since zooming out calls it only when the tween ends.
    const auto showOrHide = [this, isLayer, showing] {
        lib->callTag(isLayer ? u"lay"_s : u"plugin"_s, Table(showing));
    };

    // The default width and height below are measured at full scale, so an earlier zoom must not
    // shrink them.
    target->setScaleX(1);
    target->setScaleY(1);
    const QPointF size{lib->argChk_Num(hArg, u"width", target->width()),
                       lib->argChk_Num(hArg, u"height", target->height())};
    const QPointF stageSize{lib->getVal(u"const.flash.display.Stage.stageWidth"_s).toNumber(),
                            lib->getVal(u"const.flash.display.Stage.stageHeight"_s).toNumber()};
    // One test covers both: the sum is not finite if either number is NaN or infinite.
    if (!std::isfinite(size.x() + size.y()))
        refuse(u"plgDoduziz [zoom_tsy] "_s, u"width, height");
    if (zoomsIn)
        showOrHide();

    // The corner moves in step with the scale, which keeps the middle of the stage still.
    const double from = zoomsIn ? kZoomedOut : 1, to = zoomsIn ? 1 : kZoomedOut;
    // With a stage and a target both 1280 wide, x goes from 320 at scale 0.5 to 0 at scale 1.
    // Halfway, at 0.75, x is 160, which is again (1280 - 960) / 2.
    const QPointF start = (stageSize - size * from) / 2, end = (stageSize - size * to) / 2;
    Motion motion(*target);
    for (const Key property : {Key(u"alpha"), Key(u"scaleX"), Key(u"scaleY")})
        motion.add(property, to, from);
    motion.add(u"x", end.x(), start.x());
    motion.add(u"y", end.y(), start.y());
    // Applies the start values at once, so that a delay does not leave the target standing at full
    // size first.
    motion.moveTo(0);

    tweens_.start(target->name(), std::move(motion), timing, [=](Motion& ended, CutShort) {
        // A target that has gone or has left the stage is not hidden any more.
        if (const DisplayObjectPtr object = ended.target(); !zoomsIn && object && object->stage())
            showOrHide();
    });
    return false;
}

bool Doduziz::tsy_seq_new(Table& hArg) {
    // A new name first gets an empty entry, so what is pushed here may be null. A sequence that is
    // still running must not be destroyed with its name, so it moves to replaced_ and is dropped
    // by a later call, once it has stopped.
    replaced_.push_back(
        std::exchange(sequences_[required(hArg, u"seq")], std::make_unique<Sequence>(loop_)));
    std::erase_if(replaced_, [](const auto& old) { return !old || !old->isRunning(); });
    return false;
}

// Looks the name up each time the tag runs, not when it is registered, so a tag reaches the
// sequence that bears the name at that moment.
KvLib::TagHandler Doduziz::onSequence(std::function<void(Sequence&, Table&)> tag) {
    return [this, tag = std::move(tag)](Table& hArg) {
        const QString name = required(hArg, u"seq");
        const auto found = sequences_.find(name);
        if (found == sequences_.end())
            throw Raised(prefixOf(hArg) + u"存在しないシーケンスseq[%1]です"_s.arg(name));
        tag(*found->second, hArg);
        return false;
    };
}

void Doduziz::tsy_seq_push(Sequence& sequence, Table& hArg) const {
    Motion motion = readMotion(hArg, prefixOf(hArg));
    const Timing timing = readTiming(hArg, u"delay_start");
    sequence.push(std::move(motion), timing, readDuration(hArg, u"delay_end", 0));
}

void Doduziz::tsy_seq_replay(Sequence& sequence, Table& hArg) const {
    const QString type = required(hArg, u"type");
    // The fraction is cut off, so 2.7 repeats count as 2.
    sequence.repeatLimit = std::trunc(lib->argChk_Num(hArg, u"repeats", 0));
    // replay turns repeats on, none and loop turn it off, and any other type leaves it as it was.
    // Both members are set before replay() starts the sequence.
    if (type == u"replay" || type == u"none" || type == u"loop")
        sequence.repeats = type == u"replay";
    sequence.replay();
}

DisplayObjectPtr Doduziz::targetOf(const Table& hArg) const {
    return findTarget(hArg, u"plgDoduziz"_s);
}

// Adds a track for each animatable property present in the attributes. No start is passed on, so a
// motion that is delayed or queued sets out from where the target is by then, though an offset in
// the end value counts from the value at this moment.
Motion Doduziz::readMotion(Table& hArg, const QString& messagePrefix) const {
    const DisplayObjectPtr target = targetOf(hArg);
    Motion motion(*target);
    for (const Property& property : animatedProperties()) {
        if (!hArg.has(property.name))
            continue;
        const double current = std::invoke(property.get, target);
        const double end = readEnd(hArg, property.name, current);
        if (!std::isfinite(end))
            refuse(messagePrefix, property.name);
        // Of the angles, just the one named rotation takes the short way round; the others go to
        // their end as given.
        motion.add(property.name,
                   property.name.view() == u"rotation" ? shortestTurn(current, end) : end);
    }
    return motion;
}

// A number; "=" and an offset; or "=" and two offsets to draw one between.
double Doduziz::readEnd(Table& hArg, Key property, double current) const {
    // From a current value of 100, "50" gives 50 and "=50" gives 150. "=-20,20" with a random
    // number of 0.25 gives 100 - 10 = 90.
    const QString text = hArg.text(property);
    if (!text.startsWith(u'='))
        return lib->argChk_Num(hArg, property, 0);

    // Puts one part into a table under the property's own name, so that argChk_Num() reads it like
    // an ordinary attribute.
    const auto number = [&](int index) {
        Table part{{property, text.mid(1).section(u',', index, index)}};
        return lib->argChk_Num(part, property, 0);
    };
    return current + (text.contains(u',') ? std::lerp(number(0), number(1), loop_.host().random())
                                          : number(0));
}

double Doduziz::readDuration(Table& hArg, Key name, double def) const {
    // The order of the arguments matters: std::max returns the first when the comparison fails, so
    // a NaN becomes 0, as a negative number does.
    return std::max(0.0, lib->argChk_Num(hArg, name, def));
}

Timing Doduziz::readTiming(Table& hArg, Key delay) const {
    return {readDuration(hArg, u"time", kNaN), readDuration(hArg, delay, 0),
            easingByName(hArg.text(u"ease"))};
}

CutShort Doduziz::readCutShort(Table& hArg) const {
    return {lib->argChk_Boolean(hArg, u"arrive", false),
            lib->argChk_Boolean(hArg, u"backlay", false)};
}

// Reports the general message first and then throws the error that names the attribute, so no
// caller goes on with a bad number.
void Doduziz::refuse(const QString& messagePrefix, Key attribute) const {
    lib->putErrMes(messagePrefix + u"エラーが発生しました。引数などを確認してください"_s);
    throw Error(u"属性 %1 が有限の数値ではありません"_s.arg(attribute.view()), Error::Kind::Range);
}

} // namespace kv

KESTOVAR_MODULE(kv::Doduziz)
