#pragma once

#include <QStringView>

#include <algorithm>

namespace kv {

// Only ASCII white space separates things in a script; the ideographic space is ordinary text.
inline bool isBlank(QChar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

inline bool isWordCharacter(QChar c) {
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
}

inline QStringView trimBlanks(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// The end of the run of characters from `from` that `belongs` accepts.
template <typename Predicate>
qsizetype endOfRun(QStringView text, qsizetype from, Predicate belongs) {
    return std::find_if_not(text.begin() + from, text.end(), belongs) - text.begin();
}

// The first position from `from` that holds one of `Stops`, or the end of the text.
template <char16_t... Stops>
qsizetype nextOf(QStringView text, qsizetype from) {
    return endOfRun(text, from, [](QChar c) { return ((c != Stops) && ...); });
}

} // namespace kv
