/*
 * Composes kana and a following voicing mark in place, and leaves all other text as it is.
 */
#include "assets/ToNFC.h"

namespace kv {

namespace {

constexpr char16_t kVoiced = 0x3099;
constexpr char16_t kSemiVoiced = 0x309A;
constexpr QStringView kTakeVoiced =
    u"うかきくけこさしすせそたちつてとはひふへほウカキクケコサシスセソタチツテトハヒフヘホ";
constexpr QStringView kTakeSemiVoiced = u"はひふへほハヒフヘホ";

} // namespace

QString normalizeToNFC(QString text) {
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar base = text.at(i - 1), mark = text.at(i);
        // Two characters become one, so the text shrinks while `i` still moves on. Nothing is
        // missed, because a composed kana takes no further mark here.
        if ((mark == kVoiced && kTakeVoiced.contains(base)) ||
            (mark == kSemiVoiced && kTakeSemiVoiced.contains(base)))
            text.replace(i - 1, 2, text.sliced(i - 1, 2).normalized(QString::NormalizationForm_C));
    }
    return text;
}

} // namespace kv
