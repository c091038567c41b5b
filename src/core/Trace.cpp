/*
 * Turns foreign text into trace lines: it is split at line feeds first, then each piece is
 * escaped, so the breaks that structure the output are not escaped themselves.
 */
#include "core/Trace.h"

namespace kv {

namespace {

bool mustBeEscaped(QChar c) {
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    const char16_t unit = c.unicode();
    // These direction marks are format characters, not controls, so the categories above let them
    // through.
    return unit == u'\u061C' || unit == u'\u200E' || unit == u'\u200F' ||
           (unit >= u'\u202A' && unit <= u'\u202E') || (unit >= u'\u2066' && unit <= u'\u2069');
}

QString escaped(QStringView line) {
    QString written;
    written.reserve(line.size());
    for (const QChar c : line) {
        // Tabs and carriage returns are controls too: a line that ended in a carriage return and
        // line feed keeps a visible \x0D at its end.
        if (!mustBeEscaped(c))
            written += c;
        else
            written += (c.unicode() <= 0xFF ? u"\\x"_s : u"\\u"_s) +
                       QString::number(c.unicode(), 16)
                           .rightJustified(c.unicode() <= 0xFF ? 2 : 4, u'0')
                           .toUpper();
    }
    return written;
}

} // namespace

QString outsiderLine(QStringView text) {
    return escaped(text);
}

QStringList outsiderLines(QStringView text) {
    QStringList lines;
    for (const QStringView line : text.split(u'\n'))
        lines += (lines.isEmpty() ? QString() : kContinuation.toString()) + escaped(line);
    return lines;
}

void Trace::quoting(const QString& lead, QStringView text, TraceLevel level) const {
    // Splitting an empty text still yields one empty line, so first() and sliced(1) hold, and the
    // lead is written even then.
    const QStringList lines = outsiderLines(text);
    (*this)(lead + lines.first(), level);
    for (const QString& line : lines.sliced(1))
        (*this)(line, TraceLevel::Plain);
}

} // namespace kv
