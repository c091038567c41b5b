/*
 * Paints a display tree through one QPainter, from the root downwards. paint sets an object's
 * clip, blend mode and fade, then sends it one of three ways: straight onto the target, through a
 * temporary picture, or through a filtered picture kept on the object. Both kinds of picture are
 * painted by a second Compositor and laid down as an image. Areas are in stage pixels, which
 * toTarget_ shifts onto the target. Damage relies on extent and pixelsOf to cover what painting
 * touches; if they fell short, old pixels would stay behind.
 */
#include "runtime/display/Compositor.h"

#include "runtime/display/Bitmap.h"
#include "runtime/display/Pixels.h"

namespace kv {

namespace {

// Smoothing and hairlines reach a little beyond an outline.
constexpr QMargins kFringe(1, 1, 1, 1);
// Filters that would need a larger picture than this are left out.
constexpr qint64 kMostFilteredPixels = 8192 * 8192;
// Up to this many stages' worth, an object is filtered whole, so that it can move for nothing.
constexpr int kStagesFilteredWhole = 4;

QPainter::CompositionMode compositionOf(BlendMode mode) {
    switch (mode) {
    case BlendMode::Darken:
        return QPainter::CompositionMode_Darken;
    case BlendMode::Difference:
        return QPainter::CompositionMode_Difference;
    case BlendMode::HardLight:
        return QPainter::CompositionMode_HardLight;
    case BlendMode::Lighten:
        return QPainter::CompositionMode_Lighten;
    case BlendMode::Multiply:
        return QPainter::CompositionMode_Multiply;
    case BlendMode::Overlay:
        return QPainter::CompositionMode_Overlay;
    case BlendMode::Screen:
        return QPainter::CompositionMode_Screen;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

qint64 areaOf(QSize size) {
    return qint64(size.width()) * size.height();
}

// Each filter works on what the one before has spread, so the reaches add up: 4 and then 2 pixels
// carry 6.
QMargins marginsOf(const Filters& filters) {
    QMargins margins;
    for (const FilterPtr& filter : filters)
        margins += filter->margins();
    return margins;
}

// A filtered object stands on a whole pixel, which leaves its picture the same wherever it moves.
struct Snapped {
    // With perspective the offset stays zero and shape holds the whole transform, since moving
    // such an object changes its picture. shape starts as a copy of transform, which must
    // therefore be declared first.
    explicit Snapped(const QTransform& toStage) : transform(toStage) {
        if (!toStage.isAffine())
            return;
        offset = nearestPixel({toStage.dx(), toStage.dy()});
        shape = QTransform(toStage.m11(), toStage.m12(), toStage.m21(), toStage.m22(), 0, 0);
        transform = shape * QTransform::fromTranslate(offset.x(), offset.y());
    }

    QTransform transform;
    QTransform shape = transform; // without the offset
    QPoint offset;
};

} // namespace

void drawObject(QImage& target, const DisplayObject& object) {
    if (!target.isNull())
        Compositor(target, {}, target.size()).draw(object, target.rect());
}

Compositor::Compositor(QImage& target, QPoint origin, QSize stageSize)
    : painter_(&target), toTarget_(QTransform::fromTranslate(-origin.x(), -origin.y())),
      stageSize_(stageSize) {
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
}

void Compositor::draw(const DisplayObject& object, QRect area) {
    // clipTo only narrows the clip, so the one left by an earlier draw has to go first.
    painter_.setClipping(false);
    clipTo(area);
    paint(object, {}, area);
}

void Compositor::drawAfresh(const DisplayObject& object, QRect area) {
    // The black fill is saved when something opaque is known to cover the area. An unseen object
    // leaves just the black; draw itself does not ask isSeen.
    if (!hides(object, {}, area)) {
        painter_.setClipping(false);
        painter_.setTransform(toTarget_);
        painter_.fillRect(area, Qt::black);
    }
    if (object.isSeen())
        draw(object, area);
}

QRect Compositor::pixelsOf(const QRectF& bounds, const QTransform& toStage) {
    // Empty bounds must stay empty: the fringe would turn them into a square of 2 by 2 pixels.
    const QRect pixels = bounds.isEmpty() ? QRect() : outerPixels(toStage.mapRect(bounds));
    return pixels.isEmpty() ? QRect() : pixels + kFringe;
}

QRect Compositor::extent(const DisplayObject& object, const QTransform& parentToStage,
                         QSize stageSize) {
    const QTransform toStage = object.toStage(parentToStage, stageSize);
    if (object.filters_.empty())
        return unfilteredExtent(object, toStage, stageSize);
    // Uses the same snapped transform as paintFiltered, so that the extent matches the pixels
    // filled there. An empty source gets no margins, as there is nothing to spread.
    const QRect source = unfilteredExtent(object, Snapped(toStage).transform, stageSize);
    return source.isEmpty() ? source : source + marginsOf(object.filters_);
}

QRect Compositor::clipped(QRect area, const DisplayObject& object, const QTransform& parentToStage,
                          const QTransform& toStage) {
    // The clip path is in the parent's coordinates, the scroll rectangle in the object's own. The
    // rectangle of the control points can be larger than the path but is cheap to find.
    if (object.clipPath_)
        area &= pixelsOf(object.clipPath_->controlPointRect(), parentToStage);
    if (object.scrollRect_)
        area &= pixelsOf(*object.scrollRect_, toStage);
    return area;
}

QRect Compositor::unfilteredExtent(const DisplayObject& object, const QTransform& toStage,
                                   QSize stageSize) {
    QRect pixels = pixelsOf(object.contentBounds(), toStage);
    for (const auto& child : object.childList())
        if (child->isSeen())
            pixels |= extent(*child, toStage, stageSize);
    return object.scrollRect_ ? pixels & pixelsOf(*object.scrollRect_, toStage) : pixels;
}

// A lone picture blends the same by itself as in a group, and most pages are no more than that.
bool Compositor::isOnePicture(const DisplayObject& object) {
    const auto children = object.childList();
    if (children.size() != 1)
        return dynamic_cast<const Bitmap*>(&object) != nullptr;
    return object.contentBounds().isEmpty() && children[0]->blendMode_ == BlendMode::Normal &&
           isOnePicture(*children[0]);
}

// False means only that hiding is not certain, which costs time but leaves the picture right. One
// rectangle must cover the whole area: two children with half each do not count. Objects turned
// off the axes are given up, since their mapped rectangle is larger than what they fill.
bool Compositor::hides(const DisplayObject& object, const QTransform& parentToStage,
                       QRect area) const {
    if (!object.visible_ || object.colorTransform_ != ColorTransform() || object.clipPath_ ||
        !object.filters_.empty() || object.blendMode_ > BlendMode::Layer)
        return false;
    const QTransform toStage = object.toStage(parentToStage, stageSize_);
    const auto covers = [&](const QRectF& rect) {
        return innerPixels(toStage.mapRect(rect)).contains(area);
    };
    if (!keepsAxes(toStage) || (object.scrollRect_ && !covers(*object.scrollRect_)))
        return false;
    return covers(object.opaqueBounds()) ||
           std::ranges::any_of(object.childList(),
                               [&](const auto& child) { return hides(*child, toStage, area); });
}

void Compositor::paint(const DisplayObject& object, const QTransform& parentToStage, QRect area) {
    const QTransform toStage = object.toStage(parentToStage, stageSize_);
    // Catches a scale of zero, and the zero matrix that toStage gives for what is too near the
    // eye.
    if (!toStage.isInvertible())
        return;
    // Most of a crowded stage lies outside a small repaint; turn it away before any work is done.
    if (object.childList().empty() && !extent(object, parentToStage, stageSize_).intersects(area))
        return;

    // Clip, blend mode and opacity reach the descendants through the painter, and must be undone
    // before the next sibling is painted.
    painter_.save();
    if (object.clipPath_)
        clipTo(*object.clipPath_, parentToStage);
    if (object.blendMode_ > BlendMode::Layer)
        painter_.setCompositionMode(compositionOf(object.blendMode_));
    const bool onlyFades = object.colorTransform_.onlyFades();
    // Opacities multiply down the tree: 0.5 inside 0.5 paints at 0.25. A colour transform that
    // does more than fade is left to paintPicture.
    if (onlyFades)
        painter_.setOpacity(painter_.opacity() * object.alpha());

    if (!object.filters_.empty())
        paintFiltered(object, toStage, area);
    else if (!onlyFades || (object.blendMode_ != BlendMode::Normal && !isOnePicture(object)))
        paintGroup(object, toStage, area);
    else
        paintBranch(object, toStage, area);
    painter_.restore();
}

void Compositor::paintBranch(const DisplayObject& object, const QTransform& toStage, QRect area) {
    // A window that keeps to the axes is rounded to whole pixels, which also leaves a smaller area
    // to test the children against. A turned one clips as a path, and area stays as it was.
    if (object.scrollRect_ && keepsAxes(toStage)) {
        const QRect window = nearestPixels(toStage.mapRect(*object.scrollRect_));
        if (window.isEmpty() || !window.intersects(area))
            return;
        area &= window;
        clipTo(area);
    } else if (object.scrollRect_) {
        QPainterPath window;
        window.addRect(*object.scrollRect_);
        clipTo(window, toStage);
    }

    // Begin with the topmost child that hides all below it.
    auto children = object.childList();
    // hiding is one more than the index of the covering child, or 0 for none. If the fourth of
    // five covers the area, it stops at 4 and subspan(3) keeps the last two; the object's own
    // content, which lies beneath, is skipped too. Below full opacity nothing hides what is under
    // it.
    std::size_t hiding = painter_.opacity() < 1 ? 0 : children.size();
    while (hiding > 0 && !hides(*children[hiding - 1], toStage, area))
        --hiding;
    if (hiding > 0) {
        children = children.subspan(hiding - 1);
    } else if (pixelsOf(object.contentBounds(), toStage).intersects(area)) {
        painter_.setTransform(toStage * toTarget_);
        object.paintContent(painter_);
    }
    for (const auto& child : children)
        if (child->isSeen())
            paint(*child, toStage, area);
}

void Compositor::paintGroup(const DisplayObject& object, const QTransform& toStage, QRect area) {
    // Cutting the area to what the branch can touch keeps the temporary picture small.
    area &= unfilteredExtent(object, toStage, stageSize_);
    if (!area.isEmpty())
        paintPicture(pictureOf(object, toStage, area, area), area.topLeft(),
                     object.colorTransform_);
}

void Compositor::paintFiltered(const DisplayObject& object, const QTransform& toStage, QRect area) {
    const Snapped snapped(toStage);
    const QMargins margins = marginsOf(object.filters_);
    QRect source = unfilteredExtent(object, snapped.transform, stageSize_);
    // On a stage of 800 by 600 the limit is 1,920,000 pixels. Past it, only the stage and what
    // filters can carry onto it are kept. The margins are swapped because what lies left of the
    // stage comes into view by the reach to the right.
    if (areaOf(source.size()) > kStagesFilteredWhole * areaOf(stageSize_))
        source &= QRect({}, stageSize_) +
                  QMargins(margins.right(), margins.bottom(), margins.left(), margins.top());
    const QRect frame = source + margins;
    if (source.isEmpty() || !frame.intersects(area))
        return;
    if (areaOf(frame.size()) > kMostFilteredPixels) {
        paintGroup(object, snapped.transform, area);
        return;
    }

    auto& filtered = object.filtered_;
    // Measured from the snapped offset, the source stays equal when the object moves by whole
    // pixels: 110 at offset 100 and 140 at offset 130 both give 10. Changes within the branch do
    // not show in this comparison; DisplayObject drops the picture for those.
    const QRect relative = source.translated(-snapped.offset);
    if (!filtered || filtered->transform != snapped.shape || filtered->source != relative) {
        // Only source is painted, which leaves the margins clear for the filters to spread into.
        // content is in the picture's own coordinates; it starts without the fringe and grows by
        // each filter's margins.
        QImage image = pictureOf(object, snapped.transform, frame, source);
        QRect content = source.translated(-frame.topLeft()) - kFringe;
        for (const FilterPtr& filter : object.filters_) {
            if (!image.isNull() && !content.isEmpty())
                filter->apply(image, content);
            content += filter->margins();
        }
        filtered = std::make_unique<DisplayObject::Filtered>(
            DisplayObject::Filtered{snapped.shape, relative, std::move(image)});
    }

    area &= frame;
    // The picture is kept without the colour transform, so a new fade or tint needs no new
    // filtering. A tint goes onto a copy of just the part in view.
    if (object.colorTransform_.onlyFades())
        paintPicture(filtered->image, frame.topLeft(), {});
    else
        paintPicture(filtered->image.copy(area.translated(-frame.topLeft())), area.topLeft(),
                     object.colorTransform_);
}

void Compositor::paintPicture(QImage picture, QPoint position, const ColorTransform& colors) {
    if (!colors.onlyFades())
        colors.apply(picture);
    painter_.setTransform(toTarget_);
    painter_.drawImage(position, picture);
}

// What lies within `area` of the object, on a clear picture that takes up `frame` of the stage.
QImage Compositor::pictureOf(const DisplayObject& object, const QTransform& toStage, QRect frame,
                             QRect area) const {
    QImage picture(frame.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return picture;
    picture.fill(0);
    {
        // The inner painter must end before the picture is handed on, hence the block. Calling
        // paintBranch rather than paint leaves the object's clip path, blend mode and fade to the
        // outer painter; otherwise a fade of 0.5 would come out as 0.25.
        Compositor inner(picture, frame.topLeft(), stageSize_);
        inner.clipTo(area);
        inner.paintBranch(object, toStage, area);
    }
    return picture;
}

void Compositor::clipTo(QRect area) {
    // This replaces the painter's transform, so whatever paints after a clip has to set its own.
    painter_.setTransform(toTarget_);
    painter_.setClipRect(area, Qt::IntersectClip);
}

void Compositor::clipTo(const QPainterPath& path, const QTransform& toStage) {
    painter_.setTransform(toStage * toTarget_);
    painter_.setClipPath(path, Qt::IntersectClip);
}

} // namespace kv
