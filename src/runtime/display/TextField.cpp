/*
 * Keeps text as lines of coloured runs, measures them on demand and paints the lines that meet the
 * visible area. New text goes through append(), which winds measuredLines_ back to the last line;
 * measure() resumes there, and width_ only grows until setText() resets it. contentBounds()
 * measures, so paintContent() has to ask for the bounds before it uses the font or line height.
 * There is at least one line at all times, which append() relies on.
 */
#include "runtime/display/TextField.h"

#include "runtime/display/Font.h"
#include "runtime/display/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

namespace kv {
namespace {

constexpr double kGutter = 2;
constexpr double kLineHeightInEms = 1.25;
// No screen is tall enough to show more lines from the top, or wide enough for more characters, so
// the rest has no say in the field's width.
constexpr std::size_t kMostLinesMeasured = 400;
constexpr qsizetype kLongestRunShown = 2000;

QString unescapeHtml(QString text) {
    // The ampersand comes last, so that "&amp;lt;" ends as "&lt;" and is not unescaped twice.
    return text.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&apos;"_s, u"'"_s)
        .replace(u"&amp;"_s, u"&"_s);
}

// Measuring and drawing both go through this, so that widths agree with what is drawn. The cut
// comes before tabs widen: a run of 2000 tabs gives 8000 spaces.
QString shownPart(const QString& text) {
    return text.left(kLongestRunShown).replace(u'\t', u"    "_s);
}

// Text that reads from right to left, or says which way it reads, is laid out by the painter.
bool readsLeftToRight(const QString& text) {
    return std::ranges::none_of(text, [](QChar c) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            return false;
        }
    });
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
    // Anything but these two exact forms stays in the text. Entities are unescaped only between
    // the tags found, so an escaped tag is shown, not obeyed.
    static const QRegularExpression kTag(uR"(<font color=['"](#[0-9A-Fa-f]{6})['"]>|</font>)"_s);
    std::vector<QColor> colors{style_.color};
    qsizetype position = 0;
    for (const QRegularExpressionMatch& tag : kTag.globalMatch(html)) {
        append(unescapeHtml(html.sliced(position, tag.capturedStart() - position)), colors.back());
        position = tag.capturedEnd();
        // Only an opening tag captures a colour. A closing one returns to the colour before it,
        // and a surplus one is ignored, since the field's own colour stays at the bottom.
        if (tag.capturedLength(1))
            colors.emplace_back(tag.captured(1));
        else if (colors.size() > 1)
            colors.pop_back();
    }
    append(unescapeHtml(html.sliced(position)), colors.back());
    invalidate();
}

void TextField::append(const QString& text, QColor color) {
    // The last line may grow, so it is measured again. With three lines measured, the count goes
    // back to 2.
    measuredLines_ = std::min(measuredLines_, lines_.size() - 1);
    bool isFirst = true;
    for (const QString& part : text.split(u'\n')) {
        // The first part continues the last line: "b\nc" after "a" gives "ab" and "c". An empty
        // part adds no run, yet its line still counts.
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
        // The distance from a line's top to its baseline. At a pixel size of 12 a line is 15 high,
        // and the spare 3 is split evenly above and below.
        ascent_ = std::round((lineHeight_ - size) / 2 + size * kAscent);
    }
    for (; measuredLines_ < std::min(lines_.size(), kMostLinesMeasured); ++measuredLines_) {
        double width = 0;
        for (const Run& run : lines_[measuredLines_])
            width += QFontMetricsF(*font_).horizontalAdvance(shownPart(run.text));
        width_ = std::max(width_, std::ceil(width));
    }
}

double TextField::lineTop(std::size_t line) const {
    // A strongly negative leading still moves each line down by a pixel or more, so tops keep
    // rising, as the loop in paintContent() needs to stop early.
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
        // Half a pixel inwards, so that a line one pixel wide lies within the bounds.
        painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.setFont(*font_);
    for (std::size_t i = 0; i < lines_.size() && lineTop(i) < seen.bottom(); ++i) {
        if (lineTop(i) + lineHeight_ < seen.top())
            continue;
        QPointF pen(kGutter, lineTop(i) + ascent_);
        for (const Run& run : lines_[i]) {
            const Shaped& shaped = shape(run);
            painter.setPen(run.color);
            // A layout is placed by its top, drawText() by the baseline, on which the pen stands.
            if (shaped.layout)
                shaped.layout->draw(&painter, pen - QPointF(0, shaped.ascent));
            else
                painter.drawText(pen, shownPart(run.text));
            pen.rx() += shaped.advance;
        }
    }
    painter.restore();
}

// The glyphs come out exactly as the painter's own layout of the text would place them.
const TextField::Shaped& TextField::shape(const Run& run) const {
    if (run.shaped)
        return *run.shaped;
    // Stored before it is filled in, so that the early return below also leaves a kept result,
    // whose null layout sends paintContent() to drawText().
    Shaped& shaped = run.shaped.emplace(Shaped{});
    const QString text = shownPart(run.text);
    shaped.advance = QFontMetricsF(*font_).horizontalAdvance(text);
    if (!readsLeftToRight(text))
        return shaped;
    shaped.layout = std::make_shared<QTextLayout>(text, *font_);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    shaped.layout->setTextOption(option);
    shaped.layout->setCacheEnabled(true);
    shaped.layout->beginLayout();
    const QTextLine line = shaped.layout->createLine();
    shaped.layout->endLayout();
    shaped.ascent = line.ascent();
    return shaped;
}

} // namespace kv
