/*
 * Decodes, checks, escapes and measures text in functions that share no state, so each can be
 * called on its own.
 */
#include "core/Text.h"

#include "core/Error.h"

#include <QStringDecoder>

namespace kv {

QString decodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    // The decoder does its work when its result becomes a QString, so the error can be asked for
    // only now. Being stateless, it also counts a character cut off at the end as an error.
    if (decoder.hasError())
        throw Error(u"文字コードがUTF-8ではありません"_s);
    return text;
}

unsigned lineOfBadUtf8(QByteArrayView bytes) {
    // Every script loaded passes here, and nearly all are whole: their lines need no counting.
    if (bytes.isValidUtf8())
        return 0;
    unsigned line = 1;
    for (qsizetype start = 0;; ++line) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        // Neither line end can stand within a character, so each line can be checked alone.
        if (!bytes.sliced(start, end - start).isValidUtf8())
            return line;
        if (end == bytes.size())
            return 0;
        start = end + (bytes.sliced(end).startsWith("\r\n") ? 2 : 1);
    }
}

QString decodePercent(const QString& text) {
    if (!text.contains(u'%'))
        return text;
    const auto isHex = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
    QString result;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype start = i;
        QByteArray bytes;
        // Takes a whole run of escapes at once, because one character may need several: %E3%81%82
        // is a single kana. If the run as a whole is not valid UTF-8, all of it stays as written,
        // so %41%FF keeps its %41.
        for (; i + 2 < text.size() && text[i] == u'%' && isHex(text[i + 1]) && isHex(text[i + 2]);
             i += 3)
            bytes += char(QStringView(text).sliced(i + 1, 2).toInt(nullptr, 16));
        if (bytes.isEmpty())
            result += text[i++];
        else if (bytes.isValidUtf8())
            result += QString::fromUtf8(bytes);
        else
            result += QStringView(text).sliced(start, i - start);
    }
    return result;
}

QString escapeHTML(QString text) {
    // The ampersand goes first; later, it would escape the ampersands of the other replacements
    // again.
    return text.replace(u'&', u"&amp;"_s)
        .replace(u'"', u"&quot;"_s)
        .replace(u'\'', u"&apos;"_s)
        .replace(u'<', u"&lt;"_s)
        .replace(u'>', u"&gt;"_s);
}

QString escapeZenkaku(QString text) {
    return text.replace(u'&', u'＆')
        .replace(u'"', u'”')
        .replace(u'\'', u'’')
        .replace(u'<', u'＜')
        .replace(u'>', u'＞');
}

bool isScriptSpace(QChar c) {
    const char16_t unit = c.unicode();
    if (unit == u'\uFEFF')
        return true;
    if (unit == u'\u0085')
        return false;
    return c.isSpace();
}

unsigned getBytesTotal_code(QStringView text) {
    unsigned total = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const bool halfWidthKana = unit > 0xFF61 && unit < 0xFF9F;
        // Counted by UTF-16 unit, so a surrogate pair adds 4.
        total += unit < 127 || halfWidthKana ? 1 : 2;
    }
    return total;
}

} // namespace kv
