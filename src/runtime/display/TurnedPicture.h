#pragma once

#include <QImage>

#include <vector>

class QPainter;

namespace kv {

// Where each row of a picture holds pixels that are not clear. With it, drawing passes over the
// clear ends of the rows without reading them, which is worth keeping for a picture that turns over
// many frames.
class Outline {
public:
    Outline() = default;
    explicit Outline(const QImage& picture);

    // Whether this was found in `picture` as it is now.
    bool describes(const QImage& picture) const {
        return !rows_.empty() && key_ == picture.cacheKey();
    }
    // Whether row `y` is clear from column `left` to column `right`, both included.
    bool isClear(int y, int left, int right) const {
        const Row& row = rows_[std::size_t(y)];
        return right < row.first || left >= row.last;
    }

private:
    // From the first pixel that is not clear to just past the last.
    struct Row {
        int first, last;
    };

    qint64 key_ = 0;
    std::vector<Row> rows_;
};

// Draws a picture through an affine `transform` to the painter's device, smoothed and with soft
// edges. QPainter can do the same, but takes several times as long and, for a large picture, waits
// on its thread pool. Onto an image whose clip is a rectangle of whole pixels, it blends straight
// into the pixels. False, with nothing drawn, for a format, a size or a transform that is too
// unusual. An `outline` of the picture saves reading its clear parts.
bool drawTurnedPicture(QPainter& painter, const QImage& picture, const QTransform& transform,
                       const Outline* outline = nullptr);

} // namespace kv
