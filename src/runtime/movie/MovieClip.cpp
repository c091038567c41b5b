/*
 * Plays a timeline by keeping display objects in step with it. A jump or a tick replays placements
 * into one slot for each occupied depth; the slots are then matched against the live objects,
 * which are created, kept or removed, and last the masks are cut anew. Each such pass writes
 * matrix, colour, blending and visibility again, over whatever other code has set on those
 * objects.
 */
#include "runtime/movie/MovieClip.h"

#include "core/Error.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/movie/MovieShape.h"

#include <algorithm>

namespace kv {
namespace {

DisplayObjectPtr instantiate(const Character& character) {
    if (const auto* shape = std::get_if<std::shared_ptr<const ShapeData>>(&character))
        return std::make_shared<MovieShape>(*shape);
    if (const auto* timeline = std::get_if<std::shared_ptr<const Timeline>>(&character))
        return std::make_shared<MovieClip>(*timeline);
    // An empty Shape stands in for what is not drawn, so the depth keeps its place in the child
    // order.
    return std::make_shared<Shape>();
}

} // namespace

MovieClip::MovieClip(std::shared_ptr<const Timeline> timeline) : timeline_(std::move(timeline)) {
    // frame_ is still 0, so frame 1 gets applied. During construction frameEntered() resolves to
    // this class, so a subclass's override is not called for this frame.
    goTo(1);
}

MovieClip::MovieClip(int totalFrames, std::map<QString, int> labels)
    : MovieClip(std::make_shared<const Timeline>(Timeline{
          std::vector<std::vector<Placement>>(std::max(totalFrames, 1)), std::move(labels)})) {}

int MovieClip::frameOf(const QString& label) const {
    const auto found = timeline_->labels.find(label);
    if (found == timeline_->labels.end())
        throw Error(u"ムービーにフレームラベル【%1】がありません"_s.arg(label),
                    Error::Kind::Argument);
    return found->second;
}

void MovieClip::play() {
    playing_ = true;
    updateTicking();
}

void MovieClip::stop() {
    playing_ = false;
    updateTicking();
}

void MovieClip::gotoAndPlay(int frame) {
    // First the state, then the jump: frameEntered() runs inside goTo(), and a stop() made there
    // would otherwise be undone.
    play();
    goTo(frame);
}

void MovieClip::gotoAndStop(int frame) {
    stop();
    goTo(frame);
}

void MovieClip::updateTicking() {
    // A single frame has nowhere to advance to. Below, an existing subscription is kept, as a
    // second would advance the clip twice per tick.
    if (!playing_ || !stage() || totalFrames() == 1)
        ticks_.reset();
    else if (!ticks_)
        ticks_ = stage()->loop().listen(events::advanceTimelines, [this](Event&) { advance(); });
}

void MovieClip::advance() {
    const DisplayObjectPtr kept = shared_from_this(); // a frame's script may unload the clip
    // Of five frames, 4 leads to 5 and 5 back to 1.
    const int next = frame_ % totalFrames() + 1;
    goTo(next);
    if (next == totalFrames())
        dispatch(events::complete);
}

void MovieClip::goTo(int frame) {
    frame = std::clamp(frame, 1, totalFrames());
    if (frame == frame_)
        return;

    // A frame holds only its changes, so the way back is from the start.
    bool changed = frame < frame_;
    if (changed) {
        // instances_ is left alone, so objects whose placing turns up again in the replay live on.
        slots_.clear();
        frame_ = 0;
    }
    // frame_ is both the number of the frame reached and the index of the next: going from 2 to 5
    // applies frames[2] to frames[4]. Instances are updated once afterwards, so what comes and
    // goes in between is never built.
    for (; frame_ < frame; ++frame_) {
        for (const Placement& placement : timeline_->frames[frame_]) {
            apply(placement);
            changed = true;
        }
    }
    if (changed)
        updateInstances();
    frameEntered(frame);
}

void MovieClip::apply(const Placement& placement) {
    if (placement.action != Placement::Action::Move)
        slots_.erase(placement.depth);
    // The address of the placement serves as its identity. It stays valid because the clip holds
    // the timeline, which is constant.
    if (placement.character)
        slots_[placement.depth].origin = &placement;
    const auto slot = slots_.find(placement.depth);
    if (slot == slots_.end())
        return;

    const auto take = [&](auto... members) {
        ((placement.*members ? void(slot->second.state.*members = placement.*members) : void()),
         ...);
    };
    take(&Placement::matrix, &Placement::colorTransform, &Placement::blendMode, &Placement::name,
         &Placement::visible, &Placement::clipDepth);
    // Never set back, since the pass after the last mask has gone must still clear the clip paths.
    hasMasks_ |= placement.clipDepth.has_value();
}

void MovieClip::updateInstances() {
    std::erase_if(instances_, [this](const auto& entry) {
        const auto slot = slots_.find(entry.first);
        const bool gone = slot == slots_.end() || slot->second.origin != entry.second.origin;
        if (gone)
            entry.second.object->removeFromParent();
        return gone;
    });

    int index = 0;
    for (const auto& [depth, slot] : slots_) {
        Instance& instance = instances_[depth];
        if (!instance.object) {
            instance = {slot.origin, instantiate(*slot.origin->character)};
            addChildAt(instance.object, std::min(index, numChildren()));
        }
        ++index;
        DisplayObject& object = *instance.object;
        const Placement& state = slot.state;
        object.setMatrix(state.matrix.value_or(QTransform()));
        object.setColorTransform(state.colorTransform.value_or(ColorTransform()));
        object.setBlendMode(state.blendMode.value_or(BlendMode::Normal));
        object.setVisible(state.visible.value_or(true) && !state.clipDepth);
        if (state.name)
            object.setName(*state.name);
    }

    // This clip may be, or be part of, a mask further out.
    for (MovieClip* clip = this; clip; clip = dynamic_cast<MovieClip*>(clip->parent()))
        clip->updateClipping();
}

void MovieClip::updateClipping() {
    if (!hasMasks_)
        return;
    struct Mask {
        int lastDepth;
        QPainterPath outline; // already cut by the masks before it
    };
    std::vector<Mask> masks;
    for (const auto& [depth, slot] : slots_) {
        // With a mask at depth 1 reaching to 5 and another at 2 reaching to 3, depth 3 is cut by
        // both and depth 4 by the first alone.
        while (!masks.empty() && masks.back().lastDepth < depth)
            masks.pop_back();
        DisplayObject& object = *instances_.at(depth).object;
        if (slot.state.clipDepth) {
            const QPainterPath outline = outlineOf(object);
            masks.push_back(
                {*slot.state.clipDepth, masks.empty() ? outline : outline & masks.back().outline});
        } else {
            object.setClipPath(masks.empty() ? std::nullopt : std::optional(masks.back().outline));
        }
    }
}

// In the parent's coordinates.
QPainterPath MovieClip::outlineOf(const DisplayObject& object) {
    QPainterPath outline;
    if (const auto* shape = dynamic_cast<const MovieShape*>(&object)) {
        outline = shape->outline();
    } else if (const auto* sprite = dynamic_cast<const Sprite*>(&object)) {
        for (const DisplayObjectPtr& child : sprite->children())
            outline |= outlineOf(*child);
    }
    // Each level maps what it gathered from its children by its own matrix, so deeply nested
    // outlines arrive in the caller's coordinates.
    return object.matrix().map(outline);
}

OldMovieRoot::OldMovieRoot(MoviePtr movie) : movie_(std::move(movie)) {
    addChild(std::make_shared<MovieClip>(movie_->timeline));
}

DisplayObjectPtr makeMovieRoot(MoviePtr movie) {
    if (movie->isOldGeneration)
        return std::make_shared<OldMovieRoot>(std::move(movie));
    return std::make_shared<MovieRoot>(std::move(movie));
}

} // namespace kv
