#pragma once

// What the player sees during a transition: a mixture of two opaque pictures. It is worked out
// while it is painted, so each frame reads both pictures once and writes the screen once.

#include "runtime/display/DisplayObject.h"
#include "runtime/display/PixelLanes.h"

#include <optional>
#include <vector>

namespace kv {

class Wipe;

class TransitionView : public DisplayObject {
public:
    QSize size() const { return size_; }
    void resize(QSize size);

    // The pictures, to draw into. They are made when first asked for, and then kept.
    QImage& before() { return prepared(before_); }
    QImage& after() { return prepared(after_); }

    // `fraction` of the second picture, everywhere. Each step repaints only where the pictures
    // differ.
    void showFade(double fraction);
    // The wipe as it stands; call again after each advance, which repaints only what it changed.
    void showWipe(std::shared_ptr<const Wipe> wipe);

protected:
    QRectF contentBounds() const override { return before_.rect() & after_.rect(); }
    QRectF opaqueBounds() const override { return contentBounds(); }
    void paintContent(QPainter& painter) const override;

private:
    QImage& prepared(QImage& picture);
    std::vector<QRect> differences() const;

    QSize size_;
    QImage before_;
    QImage after_;
    std::shared_ptr<const Wipe> wipe_;
    std::uint8_t fade_ = 0;
    mutable std::vector<MixWeight> weights_;        // of a row, kept from one paint to the next
    std::optional<std::vector<QRect>> differences_; // until the pictures are drawn into again
};

} // namespace kv
