/*
 * Carries editing state to the input method and composed text back to the window's listener.
 * caret_ does two jobs: it is the caret's place and, by having a value, the sign that a field is
 * being edited. The setters change it and then tell Qt, which asks for the values through
 * answer(). forward() remembers the text being composed, so that dropComposition() can have it
 * recognised and discarded if it comes back as a commit.
 */
#include "desktop/InputMethodBridge.h"

#include "desktop/CompositionLines.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QTransform>

namespace kv {

namespace {

CompositionFormat formatOf(const QInputMethodEvent::Attribute& attribute) {
    const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
    // A brush without a style still has a colour, black, so an unset one is turned into an invalid
    // QColor to keep the two apart.
    const auto colour = [](const QBrush& brush) {
        return brush.style() == Qt::NoBrush ? QColor() : brush.color();
    };
    const auto* line =
        std::ranges::find(kCompositionLines, format.underlineStyle(), &CompositionLine::first);
    // An underline style that the table does not list is shown as dashed.
    return {.start = attribute.start,
            .length = attribute.length,
            .underline = line == std::end(kCompositionLines) ? CompositionFormat::Line::Dashed
                                                             : line->second,
            .lineColor = format.underlineColor(),
            .foreground = colour(format.foreground()),
            .background = colour(format.background())};
}

} // namespace

void InputMethodBridge::setEnabled(bool enabled, QRectF caret) {
    const auto wanted = enabled ? std::optional(caret) : std::nullopt;
    // A repeated call with the same state and caret stops here and so leaves the composition
    // alone.
    if (std::exchange(caret_, wanted) == wanted)
        return;
    if (!enabled)
        dropComposition();
    QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle);
}

void InputMethodBridge::compositionChanged(QRectF caret) {
    caret_ = caret;
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

// Some input methods answer a reset by committing what they held, which has been taken already.
void InputMethodBridge::dropComposition() {
    // Must come before the reset, which may send the commit at once, while reset() is still
    // running.
    if (!composing_.isEmpty())
        dropped_ = std::exchange(composing_, {});
    QGuiApplication::inputMethod()->reset();
}

void InputMethodBridge::forward(const QInputMethodEvent& event, WindowListener& listener) {
    QString committed = event.commitString();
    // The first event with any text uses up dropped_, whether it matches or not. After "ka" is
    // dropped, a commit of "ka" is swallowed but a second one gets through; a new composition "s"
    // also ends the wait. Events without text leave it waiting.
    if (!dropped_.isEmpty() && (!committed.isEmpty() || !event.preeditString().isEmpty()) &&
        std::exchange(dropped_, {}) == committed)
        committed.clear();
    composing_ = event.preeditString();
    // Without a cursor attribute the caret stands at the end of the composed text.
    int caret = int(composing_.size());
    std::vector<CompositionFormat> formats;
    for (const auto& attribute : event.attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            caret = attribute.start;
        if (attribute.type == QInputMethodEvent::TextFormat)
            formats.push_back(formatOf(attribute));
    }
    listener.textComposed(committed, composing_, caret, formats);
}

void InputMethodBridge::answer(QInputMethodQueryEvent& query,
                               const QTransform& stageToWindow) const {
    query.setValue(Qt::ImEnabled, caret_.has_value());
    if (caret_)
        query.setValue(Qt::ImCursorRectangle, stageToWindow.mapRect(*caret_));
}

} // namespace kv
