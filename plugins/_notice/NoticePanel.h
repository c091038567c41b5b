#pragma once

// The rounded panel of a notice. Its text wraps, and it grows downwards to hold a few lines; beyond
// that it scrolls. The pointer passes through it, since it comes unasked over whatever the player
// was about to click.

#include "runtime/display/DisplayObject.h"

#include <QFont>
#include <QStringList>

namespace kv {

class NoticePanel : public DisplayObject {
public:
    NoticePanel();

    // Narrows the panel to fit a stage of this width. It counts from the next text on.
    void fitInto(double stageWidth);
    // Shown from its first line.
    void setText(const QString& text);
    // On a new line, and scrolls to the end.
    void appendLine(const QString& text);

private:
    QRectF contentBounds() const override;
    bool hitsContent(QPointF) const override { return false; }
    void paintContent(QPainter& painter) const override;

    QStringList wrap(const QString& text) const;

    QFont font_;
    double width_ = 0;
    QStringList lines_;
};

} // namespace kv
