#include "runtime/display/TextField.h"

#include "runtime/display/Font.h"
#include "runtime/display/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

namespace kv {
namespace {

constexpr double kGutter = 2;
constexpr double kLineHeightInEms = 1.25;
// No screen is tall enough to show more lines from the top, or wide enough for more characters, so
// the rest has no say in the field's width.
constexpr std::size_t kMostLinesMeasured = 400;
constexpr qsizetype kLongestRunShown = 2000;

QString unescapeHtml(QString text) {
    return text.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&apos;"_s, u"'"_s)
        .replace(u"&amp;"_s, u"&"_s);
}

QString shownPart(const QString& text) {
    return text.left(kLongestRunShown).replace(u'\t', u"    "_s);
}

} // namespace

TextField::TextField(Style style) : style_(std::move(style)) {
    setMouseEnabled(true);
}

QString TextField::text() const {
    QStringList lines;
    for (const Line& line : lines_) {
        QString& text = lines.emplace_back();
        for (const Run& run : line)
            text += run.text;
    }
    return lines.join(u'\n');
}

void TextField::setText(const QString& text) {
    lines_.assign(1, {});
    width_ = 0;
    measuredLines_ = 0;
    append(text, style_.color);
    invalidate();
}

void TextField::appendHtml(const QString& html) {
    static const QRegularExpression kTag(uR"(<font color=['"](#[0-9A-Fa-f]{6})['"]>|</font>)"_s);
    std::vector<QColor> colors{style_.color};
    qsizetype position = 0;
    for (const QRegularExpressionMatch& tag : kTag.globalMatch(html)) {
        append(unescapeHtml(html.sliced(position, tag.capturedStart() - position)), colors.back());
        position = tag.capturedEnd();
        if (tag.capturedLength(1))
            colors.emplace_back(tag.captured(1));
        else if (colors.size() > 1)
            colors.pop_back();
    }
    append(unescapeHtml(html.sliced(position)), colors.back());
    invalidate();
}

void TextField::append(const QString& text, QColor color) {
    measuredLines_ = std::min(measuredLines_, lines_.size() - 1);
    bool isFirst = true;
    for (const QString& part : text.split(u'\n')) {
        if (!std::exchange(isFirst, false))
            lines_.emplace_back();
        if (!part.isEmpty())
            lines_.back().push_back({part, color});
    }
}

void TextField::measure() const {
    if (!font_) {
        font_ = deviceFont({style_.fontFamily, style_.size});
        const double size = font_->pixelSize();
        lineHeight_ = std::round(size * kLineHeightInEms);
        ascent_ = std::round((lineHeight_ - size) / 2 + size * kAscent);
    }
    for (; measuredLines_ < std::min(lines_.size(), kMostLinesMeasured); ++measuredLines_) {
        double width = 0;
        for (const Run& run : lines_[measuredLines_])
            width += shaped(run).advance;
        width_ = std::max(width_, std::ceil(width));
    }
}

const TextField::Run& TextField::shaped(const Run& run) const {
    if (!run.glyphs) {
        QTextLayout layout(shownPart(run.text), *font_);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        // Glyphs stand on the line's own baseline, which the pen then moves to.
        run.glyphs = layout.glyphRuns();
        for (QGlyphRun& glyphs : *run.glyphs) {
            QList<QPointF> positions = glyphs.positions();
            for (QPointF& position : positions)
                position.ry() -= line.ascent();
            glyphs.setPositions(positions);
        }
        run.advance = QFontMetricsF(*font_).horizontalAdvance(layout.text());
    }
    return run;
}

double TextField::lineTop(std::size_t line) const {
    return kGutter + std::round(double(line) * std::max(1.0, lineHeight_ + style_.leading));
}

QRectF TextField::contentBounds() const {
    if (lines_.size() == 1 && lines_[0].empty())
        return {};
    measure();
    return {0, 0, width_ + 2 * kGutter, lineTop(lines_.size() - 1) + lineHeight_ + kGutter};
}

void TextField::paintContent(QPainter& painter) const {
    const QRectF bounds = contentBounds();
    if (bounds.isEmpty())
        return;
    QRectF seen = bounds & painter.transform().inverted().mapRect(QRectF(painter.viewport()));
    if (painter.hasClipping())
        seen &= painter.clipBoundingRect();

    painter.save();
    if (style_.background)
        painter.fillRect(seen, *style_.background);
    if (style_.border) {
        painter.setPen(*style_.border);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    for (std::size_t i = 0; i < lines_.size() && lineTop(i) < seen.bottom(); ++i) {
        if (lineTop(i) + lineHeight_ < seen.top())
            continue;
        QPointF pen(kGutter, lineTop(i) + ascent_);
        for (const Run& run : lines_[i]) {
            painter.setPen(run.color);
            for (const QGlyphRun& glyphs : *shaped(run).glyphs)
                painter.drawGlyphRun(pen, glyphs);
            pen.rx() += run.advance;
        }
    }
    painter.restore();
}

} // namespace kv
