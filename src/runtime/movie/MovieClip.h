#pragma once

// A sprite with a timeline. While it plays and is on a stage it advances once per display frame,
// and after the last frame starts again. Frames are numbered from 1. It dispatches the complete
// event each time playing brings it to its last frame.
//
// A clip can be built in code, too: give it a number of frames and labels, and override
// frameEntered() to pose its children and to do what a frame's script would.

#include "runtime/display/Sprite.h"
#include "runtime/movie/Movie.h"

namespace kv {

class MovieClip : public Sprite {
public:
    explicit MovieClip(std::shared_ptr<const Timeline> timeline);
    MovieClip(int totalFrames, std::map<QString, int> labels);

    int currentFrame() const { return frame_; }
    int totalFrames() const { return int(timeline_->frames.size()); }
    // Fails with an Error for a label that the timeline lacks.
    int frameOf(const QString& label) const;

    // These concern this timeline only; nested clips play on.
    bool isPlaying() const { return playing_; }
    void play();
    void stop();
    // A number outside the timeline means its nearer end.
    void gotoAndPlay(int frame);
    void gotoAndStop(int frame);

protected:
    // The clip has come to another frame, by playing or by a jump. May stop it or jump again.
    virtual void frameEntered(int /*frame*/) {}
    void stageChanged() override { updateTicking(); }

private:
    struct Slot {
        // The placing that brought the character here. An object lives as long as this is the same.
        const Placement* origin = nullptr;
        Placement state;
    };
    struct Instance {
        const Placement* origin = nullptr;
        DisplayObjectPtr object;
    };

    void updateTicking();
    void advance();
    void goTo(int frame);
    void apply(const Placement& placement);
    void updateInstances();
    void updateClipping();
    static QPainterPath outlineOf(const DisplayObject& object);

    std::shared_ptr<const Timeline> timeline_;
    int frame_ = 0;
    bool playing_ = true;
    std::map<int, Slot> slots_; // by depth
    std::map<int, Instance> instances_;
    bool hasMasks_ = false;
    Subscription ticks_;
};

// What a Loader holds once a movie file has loaded.
class MovieRoot : public MovieClip {
public:
    explicit MovieRoot(MoviePtr movie) : MovieClip(movie->timeline), movie_(std::move(movie)) {}

    const MoviePtr& movie() const { return movie_; }

private:
    MoviePtr movie_;
};

// Or this, when the file is of the older script generation: it plays, but cannot be driven.
class OldMovieRoot : public Sprite {
public:
    explicit OldMovieRoot(MoviePtr movie);

    const MoviePtr& movie() const { return movie_; }

private:
    MoviePtr movie_;
};

DisplayObjectPtr makeMovieRoot(MoviePtr movie);

} // namespace kv
