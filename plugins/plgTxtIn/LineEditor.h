#pragma once

// A line of text with its caret and selection. Positions are 16-bit units, and always lie between
// two whole characters.

#include "Restriction.h"

namespace kv {

class LineEditor {
public:
    const QString& text() const { return text_; }
    // Takes any text, whatever the limits, and puts the caret after it.
    void setText(QString text);

    qsizetype caret() const { return caret_; }
    qsizetype selectionStart() const { return std::min(caret_, anchor_); }
    qsizetype selectionEnd() const { return std::max(caret_, anchor_); }
    QString selection() const { return text_.sliced(selectionStart(), std::abs(caret_ - anchor_)); }

    void moveTo(qsizetype position, bool selecting);
    // By one character, or to that end of the selection.
    void step(bool forwards, bool selecting);
    // Removes the selection, or else the character on that side of the caret.
    void erase(bool forwards);
    // Replaces the selection by as much of `typed` as the limits let in.
    void insert(const QString& typed);

    Restriction restriction;
    std::size_t maxChars = 0; // 0 for no limit

private:
    qsizetype neighbour(bool forwards) const;
    void replaceSelection(const QString& by);

    QString text_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
};

} // namespace kv
