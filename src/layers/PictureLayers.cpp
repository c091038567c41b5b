/*
 * Makes the pages of picture layers, and puts the tags for faces and for movies inside pictures
 * into the tag table. A movie tag is registered through defineFaceTag, which finds the page, has
 * movieOf pick the movie by face_no, and then runs the tag's own function on it. add_face fills
 * the same faces_ that makePage hands to each new page.
 */
#include "layers/PictureLayers.h"

#include "core/Error.h"
#include "runtime/movie/MovieClip.h"
#include "script/Attributes.h"

namespace kv {
namespace {

MovieClip& movieOf(const GrpLayer& page, Table& hArg, const QString& tag) {
    const double number = std::trunc(argChk_Num(hArg, u"face_no", 0));
    const auto failure = [&](const QString& what) {
        return Raised(u"[%1] face_no【%2】%3"_s.arg(tag, numberToText(number), what));
    };
    // Compared as doubles before the cast to an index, so a huge number cannot wrap round to a
    // valid one.
    if (number >= double(page.pictures().size()))
        throw failure(u"が大きすぎます"_s);

    // A negative number gives no loader and ends in the last failure below, like a picture that is
    // no movie.
    const auto* loader =
        number < 0 ? nullptr : dynamic_cast<Loader*>(page.pictures()[std::size_t(number)].get());
    DisplayObject* content = loader ? loader->content().get() : nullptr;
    if (auto* movie = dynamic_cast<MovieClip*>(content))
        return *movie;
    if (dynamic_cast<OldMovieRoot*>(content))
        throw failure(u"は現行のスクリプト世代のムービーではないため、操作できません"_s);
    throw failure(u"の画像はムービーではありません"_s);
}

// Where `label` or `frame` says; where the movie stands when neither does.
int wantedFrame(Table& hArg, const MovieClip& movie) {
    // A label wins over a frame. In a movie of 20 frames, frame=50 gives 20, and frame=-1 gives
    // the current frame.
    if (const QString label = hArg.text(u"label"); !label.isEmpty())
        return movie.frameOf(label);
    const double frame = argChk_Num(hArg, u"frame", -1);
    return frame < 0 ? movie.currentFrame() : int(std::min<double>(frame, movie.totalFrames()));
}

} // namespace

PictureLayers::PictureLayers(LayerStack& stack) : stack_(stack) {
    PageContext& context = stack.context();
    context.hTag.set(u"add_face", [this, &context](Table& hArg) {
        faces_.addFace2Name(hArg, context.facts.retinaRate);
        return false;
    });
    defineFaceTag(u"let_face_frame", [&context](Table& hArg, MovieClip& movie) {
        context.setVal(hArg.text(u"name"), movie.currentFrame());
        return false;
    });
    defineFaceTag(u"let_face_totalframes", [&context](Table& hArg, MovieClip& movie) {
        context.setVal(hArg.text(u"name"), movie.totalFrames());
        return false;
    });
    defineFaceTag(u"play_face", [](Table& hArg, MovieClip& movie) {
        movie.gotoAndPlay(wantedFrame(hArg, movie));
        return false;
    });
    defineFaceTag(u"stop_face", [](Table& hArg, MovieClip& movie) {
        movie.gotoAndStop(wantedFrame(hArg, movie));
        return false;
    });
    defineFaceTag(u"wa", std::bind_front(&PictureLayers::wa, this));
}

std::shared_ptr<ILayer> PictureLayers::makePage() {
    return std::make_shared<GrpLayer>(stack_.context(), faces_);
}

void PictureLayers::defineFaceTag(Key name, FaceTag tag) {
    stack_.context().hTag.set(
        name, [this, name = name.toString(), tag = std::move(tag)](Table& hArg) {
            const auto* page = dynamic_cast<GrpLayer*>(&stack_.argChk_layer(hArg).getPage(hArg));
            // A page of another class is passed over without an error, while a face_no that leads
            // to no movie raises one.
            return page && tag(hArg, movieOf(*page, hArg, name));
        });
}

bool PictureLayers::wa(Table& hArg, MovieClip& movie) const {
    const bool canskip = argChk_Boolean(hArg, u"canskip", true);
    const bool arrive = argChk_Boolean(hArg, u"arrive", false);
    // Only the player could end a wait for a movie that stands still.
    if (movie.currentFrame() == movie.totalFrames() || (!movie.isPlaying() && !canskip))
        return false;

    // The handle may be empty by the time of the break, so it is tested then. A movie broken off
    // at frame 5 of 20 jumps to 20 with arrive, and stops at 5 without it.
    const auto onBreak = [handle = movie.handle(), arrive] {
        if (auto* clip = static_cast<MovieClip*>(handle.get()))
            clip->gotoAndStop(arrive ? clip->totalFrames() : clip->currentFrame());
    };
    return stack_.context().waitCustomEvent(onBreak, movie, canskip);
}

} // namespace kv
