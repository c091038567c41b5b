#pragma once

#include "runtime/display/DisplayObject.h"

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
};

} // namespace kv
