/*
 * Checks drawTurnedPicture, which draws an image under a rotating transform. The first test
 * compares it with QPainter's own drawing and allows small differences. The second compares it
 * with itself, once with an Outline of the picture and once without, and allows none. In both, a
 * lambda paints a fresh target on each call, so the two results differ only in the way of drawing
 * under test.
 */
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
        // Colour changes along both axes and the blue alternates from column to column, so a
        // sample taken from the wrong place shows. Alpha falls from 253 to 213 down the picture,
        // which brings blending into play.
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
            // Transforms apply from the last to the first: the picture's point (30, 20), near its
            // middle, lands on (30.3, 40). The negative scale also mirrors it.
            const QTransform transform =
                QTransform().translate(30.3, 40).rotate(angle).scale(1.3, -0.8).translate(-30, -20);
            const auto draw = [&](bool ours) {
                QImage target(90, 70, format);
                target.fill(Qt::gray);
                // Row 60 runs from clear at x=0 to alpha 178 at x=89, which keeps the
                // premultiplied target from being opaque throughout. The rectangular clip covers
                // rows 20 to 69 and so takes it in.
                for (int x = 0; x < target.width(); ++x)
                    target.setPixelColor(x, 60, QColor(0, 0, 200, x * 2));
                QPainter painter(&target);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                // The clip is set before the transform and therefore stays in target pixels.
                if (roundClip)
                    painter.setClipPath(round);
                else
                    painter.setClipRect(0, 20, 50, 50);
                painter.setOpacity(0.8);
                painter.setTransform(transform);
                // For the reference the function is not called at all. When it is called and
                // returns false, it has declined to draw, and the expectation inside turns that
                // into a failure.
                if (!ours || !drawTurnedPicture(painter, picture, transform)) {
                    EXPECT_FALSE(ours);
                    painter.drawImage(0, 0, picture);
                }
                return target;
            };
            const QImage ours = draw(true), theirs = draw(false);
            int largest = 0;
            // Every byte is compared, so the limit of 12 out of 255 holds for each channel of each
            // pixel.
            for (qsizetype i = 0; i < ours.sizeInBytes(); ++i)
                largest = std::max(largest, std::abs(ours.constBits()[i] - theirs.constBits()[i]));
            // Qt places its samples to a sixteenth of a pixel.
            EXPECT_LE(largest, 12) << angle << " " << format << " " << roundClip;
        }
    }
}

TEST(TurnedPicture, AnOutlineLeavesEveryPixelAsItWas) {
    // Clear around a ring, with a clear band across it and a speck out in the clear.
    QImage picture(90, 60, QImage::Format_ARGB32_Premultiplied);
    picture.fill(0);
    {
        // The enclosing block ends this painter before the picture is changed and read below.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(200, 40, 90, 230), 9));
        painter.drawEllipse(QRectF(12, 8, 70, 44));
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(0, 27, 90, 5, Qt::transparent);
    }
    // A premultiplied pixel may have no channel above its alpha, hence 9 and 9. So faint and so
    // far from the ring, it is easily lost by an outline that follows only the main shape.
    picture.setPixel(3, 55, qRgba(0, 0, 9, 9));
    const Outline outline(picture);
    ASSERT_TRUE(outline.describes(picture));

    for (const bool roundClip : {false, true}) {
        for (const double angle : {3.0, 45.0, 91.0, -160.0}) {
            // The middle of the picture, (45, 30), lands on the middle of the target, (60, 50).
            const QTransform transform =
                QTransform().translate(60, 50).rotate(angle).scale(1.2, 0.9).translate(-45, -30);
            const auto draw = [&](const Outline* outline) {
                QImage target(120, 100, QImage::Format_RGB32);
                target.fill(Qt::darkCyan);
                QPainter painter(&target);
                if (roundClip) {
                    QPainterPath round;
                    round.addEllipse(5, 5, 110, 90);
                    painter.setClipPath(round);
                }
                painter.setOpacity(0.7);
                EXPECT_TRUE(drawTurnedPicture(painter, picture, transform, outline));
                return target;
            };
            // Leaving out clear parts may save work but must not change a single pixel, so the
            // images have to be equal.
            EXPECT_EQ(draw(&outline), draw(nullptr)) << angle << " " << roundClip;
        }
    }

    // Writing to the copy detaches it, so the original stays as it was. One pixel set in a clear
    // corner is enough for the outline to be refused.
    QImage changed = picture;
    changed.setPixel(0, 0, 0xFFFFFFFF);
    EXPECT_FALSE(outline.describes(changed));
}

} // namespace
} // namespace kv
