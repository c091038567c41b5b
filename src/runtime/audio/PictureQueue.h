#pragma once

// The pictures of one play of a video, decoded by workers a few frames ahead. They are timed as the
// play's sound counts, from its start and on through its loops, so the pictures after a loop's
// return are ready before it comes.

#include "runtime/audio/MediaFile.h"
#include "runtime/audio/Passage.h"
#include "runtime/loop/Lifetime.h"

#include <deque>

namespace kv {

class PictureQueue {
public:
    // Each may destroy the queue.
    struct Notices {
        // The first pictures are there, or there will be none.
        std::function<void()> onReady;
        std::function<void(const QString& reason)> onFailure;
    };

    PictureQueue(FrameLoop& loop, const MediaFile& file, const Passage& passage, Notices notices);

    // The picture to change to, `played` ms into the play; null when it is not yet time for one.
    QImage take(double played);

private:
    class Decoder;

    void refill(double played);

    FrameLoop& loop_;
    std::shared_ptr<Decoder> decoder_; // with the worker while it decodes; gone after the end
    Notices notices_;
    std::deque<VideoPicture> ready_;
    Lifetime lifetime_;
};

} // namespace kv
