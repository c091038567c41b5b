/*
 * Edits one line of text through two positions: the caret, and an anchor that marks the
 * selection's other end, so equal values mean nothing is selected. Typing and erasing both go
 * through replaceSelection, which leaves the caret after the new text with nothing selected. The
 * restriction and the length limit apply to insert alone.
 */
#include "LineEditor.h"

#include "runtime/display/Characters.h"

namespace kv {

void LineEditor::setText(QString text) {
    text_ = std::move(text);
    moveTo(text_.size(), false);
}

void LineEditor::moveTo(qsizetype position, bool selecting) {
    caret_ = position;
    if (!selecting)
        anchor_ = position;
}

void LineEditor::step(bool forwards, bool selecting) {
    if (selecting || caret_ == anchor_)
        moveTo(neighbour(forwards), selecting);
    else
        moveTo(forwards ? selectionEnd() : selectionStart(), false);
}

void LineEditor::erase(bool forwards) {
    // At either end of the text the step selects nothing, and the replacement below changes
    // nothing.
    if (caret_ == anchor_)
        step(forwards, true);
    replaceSelection({});
}

void LineEditor::insert(const QString& typed) {
    // Selected characters will be replaced, so they do not count: with a limit of 10, ten
    // characters of which three are selected leave room for three.
    std::size_t count = charactersOf(text_).size() - charactersOf(selection()).size();
    QString accepted;
    for (const QStringView character : charactersOf(typed)) {
        const char32_t code = firstCodePoint(character);
        if (QChar::category(code) == QChar::Other_Control || !restriction.allows(code))
            continue;
        if (maxChars != 0 && count++ >= maxChars)
            break;
        accepted += character;
    }
    // Typing only refused characters leaves the selection standing.
    if (!accepted.isEmpty())
        replaceSelection(accepted);
}

qsizetype LineEditor::neighbour(bool forwards) const {
    if (forwards)
        return caret_ < text_.size() ? caret_ + characterAt(text_, caret_).size() : caret_;
    return caret_ > 0 ? caret_ - charactersOf(QStringView(text_).first(caret_)).back().size() : 0;
}

void LineEditor::replaceSelection(const QString& by) {
    const qsizetype start = selectionStart();
    text_.replace(start, selectionEnd() - start, by);
    moveTo(start + by.size(), false);
}

} // namespace kv
