/*
 * Wraps the text of a notice into lines and paints them on a rounded plate with an accent bar at
 * the left. Lines are worked out when text is set or added, with the width of that moment, so
 * fitInto() has to come before the first text. Painting only draws them, and the height follows
 * from their number.
 */
#include "NoticePanel.h"

#include "runtime/display/Fonts.h"

#include <QPainter>
#include <QTextLayout>

namespace kv {
namespace {

constexpr double kWidth = 520;
constexpr double kLeastWidth = 120;
constexpr double kStageMargin = 12;
constexpr QPointF kPadding(28, 16);
constexpr double kRadius = 12;
constexpr double kTextSize = 20;
constexpr double kLineHeight = 30;
constexpr qsizetype kMostLinesShown = 5;

constexpr QColor kPlate(24, 27, 33, 232);
constexpr QColor kBorder(255, 255, 255, 72);
constexpr QColor kAccent(84, 168, 240);
constexpr QColor kText(236, 239, 244);

} // namespace

NoticePanel::NoticePanel() : font_(deviceFont({u"_ゴシック"_s, kTextSize})) {}

void NoticePanel::fitInto(double stageWidth) {
    // A stage of 1280 gives 520, one of 400 gives 376, and one of 100 still gives 120.
    width_ = std::clamp(stageWidth - 2 * kStageMargin, kLeastWidth, kWidth);
}

void NoticePanel::setText(const QString& text) {
    lines_ = wrap(text);
    invalidate();
}

void NoticePanel::appendLine(const QString& text) {
    lines_ += wrap(text);
    // Three lines and four more make seven, of which the last five stay.
    lines_ = lines_.last(std::min(lines_.size(), kMostLinesShown));
    invalidate();
}

QStringList NoticePanel::wrap(const QString& text) const {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font_);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Must come before the text is cut out, since the line has no length until it is laid
            // out to a width.
            line.setLineWidth(width_ - 2 * kPadding.x());
            lines += paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

QRectF NoticePanel::contentBounds() const {
    // Without text there is still room for one line, 30 + 2 * 16 = 62 high; five or more lines
    // take 182.
    const double lines = double(std::clamp<qsizetype>(lines_.size(), 1, kMostLinesShown));
    return {0, 0, width_, lines * kLineHeight + 2 * kPadding.y()};
}

void NoticePanel::paintContent(QPainter& painter) const {
    const QRectF bounds = contentBounds();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(kBorder);
    painter.setBrush(kPlate);
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::RoundCap));
    // Half of the 10 that a line has to spare is added to the padding, which gives 21: for one
    // line the bar runs from 21 to 41, as high as the text size.
    const double inset = kPadding.y() + (kLineHeight - kTextSize) / 2;
    painter.drawLine(QLineF(kPadding.x() / 2, inset, kPadding.x() / 2, bounds.bottom() - inset));

    painter.setFont(font_);
    painter.setPen(kText);
    QPointF pen(kPadding.x(), std::round(inset + kTextSize * kAscent));
    for (const QString& line : lines_.mid(0, kMostLinesShown)) {
        painter.drawText(pen, line);
        pen.ry() += kLineHeight;
    }
    painter.restore();
}

} // namespace kv
