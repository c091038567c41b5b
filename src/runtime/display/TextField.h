#pragma once

#include "runtime/display/DisplayObject.h"

#include <QFont>
#include <QTextLayout>

namespace kv {

// Lines of plain or coloured text, sized to fit them: the debug overlay, hints, captions. Lines
// break only at line feeds, and only those that can be seen are laid out and drawn.
class TextField : public DisplayObject {
public:
    struct Style {
        QString fontFamily = u"_ゴシック"_s; // a comma-separated list
        double size = 12;
        QColor color = Qt::black;
        double leading = 0; // added between lines
        std::optional<QColor> background;
        std::optional<QColor> border;
    };

    explicit TextField(Style style);

    QString text() const;
    void setText(const QString& text);
    // Adds text in which <font color='#RRGGBB'> and the five XML entities are understood.
    void appendHtml(const QString& html);

protected:
    QRectF contentBounds() const override;
    void paintContent(QPainter& painter) const override;

private:
    // A run as shaped for drawing, which stays the same from one repaint to the next.
    struct Shaped {
        std::shared_ptr<QTextLayout> layout; // null where only the painter's own will do
        double ascent = 0;
        double advance = 0;
    };
    struct Run {
        QString text;
        QColor color;
        mutable std::optional<Shaped> shaped; // once it has been drawn
    };
    using Line = std::vector<Run>;

    void append(const QString& text, QColor color);
    void measure() const;
    double lineTop(std::size_t line) const;
    const Shaped& shape(const Run& run) const;

    Style style_;
    std::vector<Line> lines_{1};

    // Measured when first asked for, so that a field that stays hidden opens no font.
    mutable std::optional<QFont> font_;
    mutable double ascent_ = 0;
    mutable double lineHeight_ = 0;
    mutable double width_ = 0;
    mutable std::size_t measuredLines_ = 0;
};

} // namespace kv
