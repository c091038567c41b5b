/*
 * Keeps an object's geometry and looks, maps its coordinates to the stage, and records what has
 * changed for the next repaint. Scale, rotation and skew describe the same shape as linear_, so
 * reshape and setMatrix keep the two in step. A change marks the object, then markAncestors walks
 * to the root, dropping filtered pictures on the way and asking for a render. Damage later reads
 * the marks and clears them.
 */
#include "runtime/display/DisplayObject.h"

#include "runtime/display/InputRouter.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"

#include <QtMath>

namespace kv {

namespace {

// The angle under which the eye sees the width of the stage.
constexpr double kFieldOfView = 55;
// What is nearer to the eye than this part of its distance from the stage is not seen.
constexpr double kNearestDepth = 0.001;

// The result lies between -180 and 180: 270 becomes -90.
double withinHalfTurn(double degrees) {
    return std::remainder(degrees, 360);
}

} // namespace

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::setName(QString name) {
    name_ = std::move(name);
}

void DisplayObject::removeFromParent() {
    if (parent_)
        parent_->removeChild(*this);
}

void DisplayObject::setPosition(QPointF position) {
    setX(position.x());
    setY(position.y());
}

void DisplayObject::setRotation(double degrees) {
    reshape(rotation_, withinHalfTurn(degrees));
}

void DisplayObject::setWidth(double width) {
    // Whichever of the object's sides lies more nearly along the axis is stretched.
    const bool upright = std::abs(std::remainder(rotation_, 180)) <= 45;
    // The size is taken before scaling, so a local width of 50 set to 100 gives a scale of 2, or
    // -2 if the object was mirrored. Turned by 90 degrees, a local height of 20 gives a vertical
    // scale of 5 instead. Negative widths are ignored.
    const QSizeF size = localBounds().size();
    if (width >= 0)
        upright ? setScaleX(std::copysign(width / size.width(), scaleX_))
                : setScaleY(std::copysign(width / size.height(), scaleY_));
}

void DisplayObject::setHeight(double height) {
    const bool upright = std::abs(std::remainder(rotation_, 180)) <= 45;
    const QSizeF size = localBounds().size();
    if (height >= 0)
        upright ? setScaleY(std::copysign(height / size.height(), scaleY_))
                : setScaleX(std::copysign(height / size.width(), scaleX_));
}

QTransform DisplayObject::matrix() const {
    return {linear_.m11(), linear_.m12(), linear_.m21(), linear_.m22(), x_, y_};
}

void DisplayObject::setMatrix(const QTransform& matrix) {
    setPosition({matrix.dx(), matrix.dy()});
    const QTransform linear(matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22(), 0, 0);
    // linear_ is stored as given, and the separate values are worked out from it for later setters
    // to build on. The position has been taken by now, even if the rest is refused.
    if (linear == linear_ || !std::isfinite(linear.determinant()))
        return;
    linear_ = linear;
    // A mirror image is put down to the vertical scale. A plain horizontal flip, with m11 at -1
    // and m22 at 1, therefore reads as scales of 1 and -1 with a rotation of 180 and no skew.
    const double mirror = linear.determinant() < 0 ? -1 : 1;
    scaleX_ = std::hypot(linear.m11(), linear.m12());
    scaleY_ = std::hypot(linear.m21(), linear.m22()) * mirror;
    rotation_ = qRadiansToDegrees(std::atan2(linear.m12(), linear.m11()));
    skew_ =
        qRadiansToDegrees(std::atan2(-linear.m21() * mirror, linear.m22() * mirror)) - rotation_;
    markWhole();
}

QPointF DisplayObject::localToGlobal(QPointF point) const {
    return toStage().map(point);
}

QPointF DisplayObject::globalToLocal(QPointF point) const {
    // Where the mapping has no inverse, as at a scale of zero, inverted() gives the identity and
    // the point comes back unchanged.
    return toStage().inverted().map(point);
}

QRectF DisplayObject::localBounds() const {
    // A scroll rectangle stands in for the bounds, however much or little lies within it. Without
    // one, hidden children count as well.
    if (scrollRect_)
        return *scrollRect_;
    QRectF bounds = contentBounds();
    for (const auto& child : childList())
        bounds |= child->boundsInParent();
    return bounds;
}

void DisplayObject::setVisible(bool visible) {
    if (std::exchange(visible_, visible) != visible)
        markWhole();
}

void DisplayObject::setColorTransform(const ColorTransform& transform) {
    if (std::exchange(colorTransform_, transform) != transform)
        markWhole();
}

void DisplayObject::setBlendMode(BlendMode mode) {
    if (std::exchange(blendMode_, mode) != mode)
        markWhole();
}

void DisplayObject::setFilters(Filters filters) {
    // Compositor calls every filter in the list without checking for null.
    std::erase(filters, nullptr);
    if (filters == filters_)
        return;
    filters_ = std::move(filters);
    // The kept picture is matched by shape and place alone, so new filters would otherwise go
    // unnoticed.
    filtered_.reset();
    markWhole();
}

void DisplayObject::setScrollRect(std::optional<QRectF> rect) {
    if (std::exchange(scrollRect_, rect) == rect)
        return;
    filtered_.reset();
    markWhole();
}

void DisplayObject::setClipPath(std::optional<QPainterPath> path) {
    if (path == clipPath_)
        return;
    clipPath_ = std::move(path);
    markWhole();
}

void DisplayObject::setMouseEnabled(bool enabled) {
    // The stage looks under the pointer again when it renders.
    if (std::exchange(mouseEnabled_, enabled) != enabled && stage_)
        stage_->loop().requestRender();
}

void DisplayObject::startDrag(std::optional<QRectF> bounds) {
    if (stage_)
        stage_->input_->startDrag(*this, bounds);
}

void DisplayObject::stopDrag() {
    if (stage_)
        stage_->input_->stopDrag(*this);
}

// The object's own filtered picture contains its content and has to go. markWhole leaves it, since
// a move or a fade can use it again.
void DisplayObject::invalidate() {
    changes_.content = true;
    filtered_.reset();
    markAncestors();
}

void DisplayObject::invalidate(const QRectF& part) {
    changes_.part |= part;
    filtered_.reset();
    markAncestors();
}

void DisplayObject::invalidatePixels(QRect part) {
    if (part.isEmpty())
        return;
    // An object off the stage is never asked, and its parts must not pile up.
    constexpr std::size_t kMostParts = 32;
    // From the 33rd on, parts are joined into a single rectangle, which may cover more than was
    // changed.
    if (changes_.pixels.size() < kMostParts)
        changes_.pixels.push_back(part);
    else
        changes_.part |= part;
    filtered_.reset();
    markAncestors();
}

EventDispatcher* DisplayObject::eventParent() const {
    return parent_;
}

QTransform DisplayObject::toStage(const QTransform& parentToStage, QSize stageSize) const {
    // Factors apply from left to right: the scroll rectangle's corner is moved to the origin
    // first, and so lands on the object's position.
    if (z_ == 0 && rotationX_ == 0 && rotationY_ == 0)
        return scrollOffset() * matrix() * parentToStage;

    // The object is scaled, tilted about x and then y, and turned in its parent's plane; there it
    // is projected towards the point that shows at the centre of the stage.
    const double aboutX = qDegreesToRadians(rotationX_), aboutY = qDegreesToRadians(rotationY_);
    const QTransform tilt(scaleX_ * std::cos(aboutY), 0,
                          scaleY_ * std::sin(aboutX) * std::sin(aboutY), scaleY_ * std::cos(aboutX),
                          0, 0);
    const QTransform flat = tilt * QTransform().translate(x_, y_).rotate(rotation_);

    // For a stage 800 wide the eye is about 768 away. The lower limit of 1 keeps the distance
    // above zero when there is no stage.
    const double eye =
        std::max(stageSize.width(), 1) / 2.0 / std::tan(qDegreesToRadians(kFieldOfView / 2));
    // Depths are counted in distances of the eye, so a z of 768 on that stage gives a depth of 1,
    // which halves the size.
    const double perDepth = (parent_ ? parent_->scaleZ_ : 1) / eye;
    const double alongX = -scaleX_ * std::sin(aboutY) * perDepth;
    const double alongY = scaleY_ * std::sin(aboutX) * std::cos(aboutY) * perDepth;
    const double depth = z_ * perDepth;
    // At or behind the eye the division below would fail or turn the picture over. Compositor does
    // not paint a matrix that has no inverse.
    if (1 + depth < kNearestDepth)
        return QTransform::fromScale(0, 0);

    // The centre is brought into the parent's coordinates, where the projection takes place. A
    // point moves towards it with depth: x at 100, centre at 400 and depth 1 give (100 + 400) / 2
    // = 250. Dividing by 1 + depth also makes the last element of the matrix 1.
    const QPointF centre = parentToStage.inverted().map(QRectF({}, stageSize).center());
    const auto row = [&](double x, double y, double away) {
        return (QPointF(x, y) + centre * away) / (1 + depth);
    };
    const QPointF u = row(flat.m11(), flat.m12(), alongX), v = row(flat.m21(), flat.m22(), alongY),
                  origin = row(flat.dx(), flat.dy(), depth);
    const QTransform projected(u.x(), u.y(), alongX / (1 + depth), v.x(), v.y(),
                               alongY / (1 + depth), origin.x(), origin.y(), 1);
    return scrollOffset() * projected * parentToStage;
}

QTransform DisplayObject::toStage() const {
    return toStage(parent_ ? parent_->toStage() : QTransform(), stage_ ? stage_->size() : QSize());
}

QTransform DisplayObject::scrollOffset() const {
    return scrollRect_ ? QTransform::fromTranslate(-scrollRect_->x(), -scrollRect_->y())
                       : QTransform();
}

QRectF DisplayObject::boundsInParent() const {
    // Only the flat matrix is used here; depth and tilt do not alter these bounds.
    return (scrollOffset() * matrix()).mapRect(localBounds());
}

bool DisplayObject::isSeen() const {
    // An offset alone can make an object visible even when its multiplier is 0.
    return visible_ && (colorTransform_.alphaMultiplier > 0 || colorTransform_.alphaOffset > 0);
}

void DisplayObject::change(double& member, double value) {
    // A value that is not finite is dropped and the old one kept; an equal one leaves no mark.
    if (std::isfinite(value) && std::exchange(member, value) != value)
        markWhole();
}

void DisplayObject::reshape(double& member, double value) {
    change(member, value);
    // rotate() is exact at right angles, where sine and cosine are not.
    const QTransform xAxis = QTransform().rotate(rotation_);
    const QTransform yAxis = QTransform().rotate(rotation_ + skew_);
    // Each axis is turned by itself and then scaled, so skew moves the y axis alone. A rotation of
    // 90 with a horizontal scale of 2 gives exactly (0, 2) for the x axis.
    linear_ = QTransform(xAxis.m11() * scaleX_, xAxis.m12() * scaleX_, yAxis.m21() * scaleY_,
                         yAxis.m22() * scaleY_, 0, 0);
}

void DisplayObject::markWhole() {
    changes_.whole = true;
    markAncestors();
}

void DisplayObject::markAncestors() {
    // An object just hidden is no longer visible, but its whole mark still asks for the render
    // that removes it. Under a hidden ancestor no render is asked for, yet the walk goes on to the
    // root so that the marks and filtered pictures there are right when it is shown again.
    bool shows = visible_ || changes_.whole;
    for (DisplayObject* outer = parent_; outer; outer = outer->parent_) {
        outer->changes_.descendants = true;
        outer->filtered_.reset();
        shows = shows && outer->visible_;
    }
    if (stage_ && shows)
        stage_->loop().requestRender();
}

} // namespace kv
