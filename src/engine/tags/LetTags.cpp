/*
 * Implements the [let] family: each tag computes a value from its arguments, puts it back as text
 * and has Variables store it. Patterns and replacement forms follow ECMAScript and are translated
 * here for Qt's regular expressions. Missing texts read as "undefined" except in let_char_at,
 * which requires one.
 */
#include "engine/tags/LetTags.h"

#include "core/Error.h"
#include "script/Attributes.h"
#include "script/TagTable.h"
#include "script/Variables.h"

#include <QRegularExpression>

#include <cmath>

namespace kv {

namespace {

// A missing one reads as "undefined".
QString textOf(const Table& hArg, Key name) {
    return hArg.get(name).toString();
}

// A position or length, cut to a whole number that no text is longer than.
qsizetype whole(Table& hArg, Key name, double def) {
    constexpr double kFar = 1e9;
    // Clamped before the cast, because converting a double that the integer type cannot hold is
    // undefined. The cast cuts towards zero, so -1.9 becomes -1.
    return qsizetype(std::clamp(argChk_Num(hArg, name, def), -kFar, kFar));
}

QRegularExpression regularExpression(const Table& hArg) {
    constexpr std::pair<char16_t, QRegularExpression::PatternOption> kFlags[] = {
        {u'i', QRegularExpression::CaseInsensitiveOption},
        {u'm', QRegularExpression::MultilineOption},
        {u's', QRegularExpression::DotMatchesEverythingOption},
        {u'x', QRegularExpression::ExtendedPatternSyntaxOption},
    };
    // Letters not in the table are ignored here; g is handled by let_replace.
    QRegularExpression::PatternOptions options;
    for (const auto& [flag, option] : kFlags)
        options.setFlag(option, hArg.text(u"flags").contains(flag));

    // ECMAScript writes a character as \uXXXX, which PCRE does not know.
    static const QRegularExpression escape(uR"(\G((?:[^\\]|\\[^u])*+)\\u([0-9A-Fa-f]{4}))"_s);
    QRegularExpression expression(textOf(hArg, u"reg").replace(escape, uR"(\1\x{\2})"_s), options);
    if (!expression.isValid())
        throw Error(u"/%1/: %2"_s.arg(textOf(hArg, u"reg"), expression.errorString()),
                    Error::Kind::Syntax);
    return expression;
}

// `form` with $1 to $99, $&, $`, $' and $$ filled in.
QString replacement(QStringView form, const QRegularExpressionMatch& match, QStringView text) {
    const int groups = match.regularExpression().captureCount();
    const auto digitAt = [&](qsizetype i) {
        // Accepts ASCII digits alone, and gives -1 for anything else or past the end.
        return i < form.size() && form[i].unicode() < 128 ? form[i].digitValue() : -1;
    };
    QString result;
    for (qsizetype i = 0; i < form.size(); ++i) {
        // Stays null for an ordinary character and for a $ at the very end, which are both copied
        // as they are.
        const QChar sign = form[i] == u'$' && i + 1 < form.size() ? form[++i] : QChar();
        int group = sign.isNull() ? -1 : digitAt(i);
        // A second digit counts only if such a group exists: $12 is group 12 when there are
        // twelve, but with three groups it is group 1 followed by a 2.
        if (group >= 0 && digitAt(i + 1) >= 0 && group * 10 + digitAt(i + 1) <= groups)
            group = group * 10 + digitAt(++i);

        if (sign == u'&' || (group > 0 && group <= groups))
            result += match.capturedView(std::max(group, 0));
        else if (sign == u'`')
            result += text.first(match.capturedStart());
        else if (sign == u'\'')
            result += text.sliced(match.capturedEnd());
        else if (sign.isNull() || sign == u'$')
            result += form[i];
        else
            result += form.sliced(i - 1, 2);
        // Checked at every step, so that a form repeating long captures is stopped while it grows.
        checkTextLength(result.size());
    }
    return result;
}

Value let_replace(Table& hArg) {
    const QString text = textOf(hArg, u"text");
    const QString form = textOf(hArg, u"val");
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : regularExpression(hArg).globalMatch(text)) {
        // The text between two matches; its length is kept from going below zero, which sliced
        // does not accept.
        result += QStringView(text).sliced(copied,
                                           std::max(match.capturedStart() - copied, qsizetype(0)));
        result += replacement(form, match, text);
        checkTextLength(result.size());
        copied = match.capturedEnd();
        // Without g only the first match is replaced: X to - in aXbX gives a-bX, the tail coming
        // from the return below.
        if (!hArg.text(u"flags").contains(u'g'))
            break;
    }
    return result + text.sliced(copied);
}

Value let_search(Table& hArg) {
    // Gives -1 when nothing matches.
    return textOf(hArg, u"text").indexOf(regularExpression(hArg));
}

Value let_substr(Table& hArg) {
    const QString text = textOf(hArg, u"text");
    const qsizetype pos = whole(hArg, u"pos", 0);
    const qsizetype len = hArg.text(u"len") == u"all" ? text.size() : whole(hArg, u"len", 1);
    // A negative position counts from the end: in abcdef, -2 becomes 4 and the default length 1
    // gives e. A negative length is raised to 0, since mid would take it as everything up to the
    // end.
    return text.mid(pos < 0 ? std::max(text.size() + pos, qsizetype(0)) : pos,
                    std::max(len, qsizetype(0)));
}

Value let_char_at(Table& hArg) {
    const QString text = requiredText(hArg, u"let_char_at", u"text");
    const qsizetype pos = whole(hArg, u"pos", 0);
    // Here a negative position gives an empty text and does not count from the end.
    return pos < 0 ? QString() : text.mid(pos, 1);
}

Value let_index_of(Table& hArg) {
    const QString text = textOf(hArg, u"text");
    // Clamped because indexOf would count a negative start from the end.
    const qsizetype start = std::clamp(whole(hArg, u"start", 0), qsizetype(0), text.size());
    return text.indexOf(textOf(hArg, u"val"), start);
}

} // namespace

void addLetTags(TagTable& hTag, Variables& variables) {
    const std::pair<Key, Value (*)(Table&)> family[] = {
        {u"let", [](Table& hArg) { return hArg.get(u"text"); }},
        {u"let_abs", [](Table& hArg) -> Value { return std::abs(argChk_Num(hArg, u"text", 0)); }},
        {u"let_round",
         [](Table& hArg) -> Value { return toInt32(roundHalfUp(argChk_Num(hArg, u"text", 0))); }},
        {u"let_length", [](Table& hArg) -> Value { return textOf(hArg, u"text").size(); }},
        {u"let_char_at", let_char_at},
        {u"let_index_of", let_index_of},
        {u"let_replace", let_replace},
        {u"let_search", let_search},
        {u"let_substr", let_substr},
    };
    for (const auto& [name, compute] : family) {
        hTag.set(name, [&variables, compute = compute](Table& hArg) {
            // The result must be in text before let runs, as that is where it is handed over.
            hArg.set(u"text", compute(hArg));
            variables.let(hArg);
            return false;
        });
    }
}

} // namespace kv
