#include "runtime/display/TurnedPicture.h"

#include <QPainterPath>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(TurnedPicture, LooksAsQPainterDrawsIt) {
    // Clear at the rim, since the two soften edges differently.
    QImage picture(61, 45, QImage::Format_ARGB32_Premultiplied);
    picture.fill(0);
    for (int y = 2; y < picture.height() - 2; ++y) {
        for (int x = 2; x < picture.width() - 2; ++x)
            picture.setPixelColor(x, y, QColor(4 * x, 5 * y, x % 2 * 60, 255 - y));
    }
    // A rectangle of whole pixels lets the picture be blended straight onto the target; a round
    // clip, or a target that is clear in places, goes through QPainter.
    QPainterPath round;
    round.addEllipse(5, 15, 60, 50);
    const struct {
        QImage::Format format;
        bool roundClip;
    } kTargets[] = {{QImage::Format_RGB32, false},
                    {QImage::Format_RGB32, true},
                    {QImage::Format_ARGB32_Premultiplied, false}};

    for (const auto [format, roundClip] : kTargets) {
        for (const double angle : {0.5, 30.0, 89.0, 135.0, -100.0}) {
            const QTransform transform =
                QTransform().translate(30.3, 40).rotate(angle).scale(1.3, -0.8).translate(-30, -20);
            const auto draw = [&](bool ours) {
                QImage target(90, 70, format);
                target.fill(Qt::gray);
                for (int x = 0; x < target.width(); ++x)
                    target.setPixelColor(x, 60, QColor(0, 0, 200, x * 2));
                QPainter painter(&target);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                if (roundClip)
                    painter.setClipPath(round);
                else
                    painter.setClipRect(0, 20, 50, 50);
                painter.setOpacity(0.8);
                painter.setTransform(transform);
                if (!ours || !drawTurnedPicture(painter, picture, transform)) {
                    EXPECT_FALSE(ours);
                    painter.drawImage(0, 0, picture);
                }
                return target;
            };
            const QImage ours = draw(true), theirs = draw(false);
            int largest = 0;
            for (qsizetype i = 0; i < ours.sizeInBytes(); ++i)
                largest = std::max(largest, std::abs(ours.constBits()[i] - theirs.constBits()[i]));
            // Qt places its samples to a sixteenth of a pixel.
            EXPECT_LE(largest, 12) << angle << " " << format << " " << roundClip;
        }
    }
}

} // namespace
} // namespace kv
