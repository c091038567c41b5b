#pragma once

// Shows a flow: composes it into an area, paints the part that needs it, scrolls it, and turns the
// pointer's doings into the states and events of its links. Inline pictures are its children.

#include "runtime/display/Sprite.h"
#include "text/Composer.h"
#include "text/Link.h"

namespace kv {

class TLFCC : public Sprite {
public:
    // The flow must last as long as this is painted.
    TLFCC(TextFlow& flow, Fonts& fonts);

    void compose(QSizeF area);
    // Has one atom painted again, and nothing else.
    void repaint(std::size_t index);
    // Forgets the link under the pointer, without telling it, and scrolls back to the start.
    void reset();

    // Held within the text at the next composition. Columns run on to the left, so in vertical
    // writing the horizontal position is never above 0.
    QPointF scrollPosition;
    bool mouseWheelEnabled = false;

protected:
    QRectF contentBounds() const override { return bounds_; }
    void paintContent(QPainter& painter) const override;
    bool hitsContent(QPointF point) const override;
    QString cursorAt(QPointF point) const override;

private:
    void applyScroll();
    void onWheel(int delta);

    // Calls `visit` for each atom that shows and touches `area`.
    template <typename Visit>
    void forEachShown(const QRectF& area, Visit visit) const;
    std::shared_ptr<Link> linkAt(QPointF point) const;
    void trackPointer(const Event& event);
    void hover(const std::shared_ptr<Link>& link);
    void setState(Link& link, Link::State state);

    TextFlow& flow_;
    Composer composer_;
    QSizeF area_;
    QRectF bounds_;
    std::shared_ptr<Link> hovered_;
    EventListenerMng evlm;
};

} // namespace kv
