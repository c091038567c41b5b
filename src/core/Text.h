#pragma once

// Text is UTF-16 throughout, as it is in the script language. Literals are written u"..."_s.

#include <QByteArray>
#include <QString>

namespace kv {

using namespace Qt::StringLiterals;

// UTF-8 bytes as text, without the byte-order mark. Fails with an Error on malformed input.
QString decodeUtf8(const QByteArray& bytes);
// The line, counting from 1, of the first byte that is not UTF-8; 0 when all are. A line ends at a
// line feed, a carriage return and line feed, or a carriage return alone, as in a script.
unsigned lineOfBadUtf8(QByteArrayView bytes);

// Replaces every %XX sequence by the UTF-8 it spells. Anything else stays as written, so this is
// safe on text that was never escaped.
QString decodePercent(const QString& text);

QString escapeHTML(QString text);
QString escapeZenkaku(QString text);

// The script language's white space and line ends, as its expressions and numbers know them. They
// differ from QChar::isSpace: the byte-order mark counts, and the C1 next-line control does not.
bool isScriptSpace(QChar c);

// The width of a text in half-width units.
unsigned getBytesTotal_code(QStringView text);

} // namespace kv
