/*
 * Keeps a short queue of decoded pictures and hands them out by the played time. take() drops what
 * is overdue, gives out the front picture if it is due, then calls refill(), which sends the
 * decoder to a background job. The job's outcome appends its batch, puts the decoder back and
 * calls refill() again until enough pictures wait. A batch that is not full, or a failure, leaves
 * decoder_ empty, and that ends all further decoding.
 */
#include "runtime/audio/PictureQueue.h"

#include "core/Error.h"
#include "runtime/loop/FrameLoop.h"

namespace kv {

namespace {

// Decoding starts with at most 5 pictures waiting and adds at most 3, so the queue never holds
// more than 8.
constexpr std::size_t kLowWater = 5;
constexpr std::size_t kBatch = 3;
// The sound's clock moves in steps, and frames do not fall on a video's own ticks. So a picture may
// come a little early, and is passed over only when the one after it is clearly overdue.
constexpr double kEarlyMsecs = 16;
constexpr double kOverdueMsecs = 12;

} // namespace

class PictureQueue::Decoder {
public:
    Decoder(const MediaFile& file, const Passage& passage)
        : open_(file.openVideo), passage_(passage), passStart_(msecsOf(passage.start)) {}

    // Fewer than a batch at the end. Pictures that are over by `played` are left out.
    std::vector<VideoPicture> decode(double played) {
        if (!reader_) {
            reader_ = open_();
            if (passStart_ > 0)
                reader_->seek(passStart_);
        }
        std::vector<VideoPicture> batch;
        const double end = msecsOf(passage_.end);
        // A loop that yields no picture from its very start would go round for ever; justReturned
        // ends the batch there. While `wanted` is still past the loop's start, empty passes are
        // skipped instead.
        for (bool justReturned = false; batch.size() < kBatch;) {
            const double wanted = passStart_ + std::max(0.0, played - playedBefore_);
            if (std::optional picture = reader_->next(wanted); picture && picture->time < end) {
                // From the file's time to the play's: with a start of 1000, a loop start of 4000
                // and an end of 10000, the second pass has playedBefore_ 9000, so a picture at
                // 4500 gets 9500.
                picture->time = playedBefore_ + std::max(0.0, picture->time - passStart_);
                batch.push_back(std::move(*picture));
                justReturned = false;
            } else if (passage_.loopStart && !(justReturned && wanted == passStart_)) {
                // This needs the old passStart_, which the next line replaces.
                playedBefore_ += end - passStart_;
                reader_->seek(passStart_ = msecsOf(*passage_.loopStart));
                justReturned = true;
            } else {
                break;
            }
        }
        return batch;
    }

private:
    std::function<std::unique_ptr<VideoReader>()> open_;
    std::unique_ptr<VideoReader> reader_;
    Passage passage_;
    double passStart_;
    double playedBefore_ = 0; // this pass
};

PictureQueue::PictureQueue(FrameLoop& loop, const MediaFile& file, const Passage& passage,
                           Notices notices)
    : loop_(loop), decoder_(std::make_shared<Decoder>(file, passage)),
      notices_(std::move(notices)) {
    refill(0);
}

QImage PictureQueue::take(double played) {
    // With pictures at 50, 80 and 120 and `played` at 100, 80 is before 88, so 50 is dropped; 120
    // is not, so 80 is shown.
    while (ready_.size() > 1 && ready_[1].time < played - kOverdueMsecs)
        ready_.pop_front();
    QImage image;
    if (!ready_.empty() && ready_.front().time <= played + kEarlyMsecs) {
        image = std::move(ready_.front().image);
        ready_.pop_front();
    }
    refill(played);
    return image;
}

void PictureQueue::refill(double played) {
    if (!decoder_ || ready_.size() > kLowWater)
        return;
    // The move leaves decoder_ empty, so no second job can use the same reader meanwhile.
    const std::shared_ptr<Decoder> decoder = std::move(decoder_);
    loop_.runInBackground(
        [decoder, played] { return decoder->decode(played); },
        lifetime_.guard([this, decoder, played](Outcome<std::vector<VideoPicture>> outcome) {
            try {
                const std::vector<VideoPicture> batch = outcome.take();
                ready_.insert(ready_.end(), batch.begin(), batch.end());
                if (batch.size() == kBatch)
                    decoder_ = decoder;
            } catch (const std::exception& failure) {
                // Nothing of the queue may be touched after the notice, hence the return.
                return std::exchange(notices_.onFailure, {})(messageOf(failure));
            }
            // Comes before onReady, which may destroy the queue.
            refill(played);
            if (const auto onReady = std::exchange(notices_.onReady, {}))
                onReady();
        }));
}

} // namespace kv
