/*
 * Scans a text for brackets and sends all of it on through putCh. putTxt looks for each 《…》 and
 * its base, has putPlain send the characters before that one by one, and passes base and ruby to
 * putTxtRb, which chooses between dots, one group and a ruby for each character. A bracket that
 * makes no ruby stays in the text and goes out as plain characters.
 */
#include "text/RubySpliter.h"

#include "runtime/display/Characters.h"

#include <QStringList>

namespace kv {
namespace {

constexpr char16_t kBar = u'｜', kOpen = u'《', kClose = u'》';

bool isKanji(QStringView character) {
    // Judged by the whole code point, as kanji from 0x20000 up are surrogate pairs. 々 and 〇 lie
    // outside the ranges but count as kanji.
    const char32_t code = firstCodePoint(character);
    return code == U'々' || code == U'〇' || (code >= 0x3400 && code <= 0x9FFF) ||
           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0x20000 && code <= 0x3FFFF);
}

bool isKana(QStringView character) {
    return character[0] >= u'\u3041' && character[0] <= u'\u30FF';
}

// The length of the base that ends a text without a bar; 0 when there can be none.
qsizetype implicitBaseLength(QStringView text) {
    const std::vector<QStringView> characters = charactersOf(text);
    if (characters.empty())
        return 0;
    // Walks back over the trailing kana, then over the kanji before them: 食べる gives 3, and 送り仮名
    // gives 2 because り stops the run. Without kanji there, as in かな, the last character alone is
    // the base.
    const auto beforeKana = std::find_if_not(characters.rbegin(), characters.rend(), isKana);
    const auto beforeKanji = std::find_if_not(beforeKana, characters.rend(), isKanji);
    if (beforeKanji != beforeKana)
        return text.end() - beforeKanji.base()->begin();
    return QStringView(u"\u3000｜》\n").contains(characters.back()[0]) ? 0
                                                                       : characters.back().size();
}

} // namespace

void RubySpliter::putTxt(const QString& text) {
    qsizetype done = 0;  // all before this has been put
    qsizetype reach = 0; // a base goes back no further: to an earlier bracket, at most
    qsizetype close = 0;
    for (qsizetype open = text.indexOf(kOpen); open >= 0; open = text.indexOf(kOpen, open + 1)) {
        const qsizetype from = std::exchange(reach, open);
        // close never moves back, so a text full of unclosed brackets is not scanned again for
        // each of them.
        close = std::max(close, open + 1);
        while (close < text.size() && text[close] != kClose && text[close] != u'\n')
            ++close;
        // Unclosed, empty or cut by a line feed. done stays where it is, so the bracket later goes
        // out as plain text.
        if (close == text.size() || close == open + 1 || text[close] != kClose)
            continue;

        QStringView before = QStringView(text).sliced(from, open - from);
        before = before.sliced(before.lastIndexOf(u'\n') + 1);
        const qsizetype bar = before.indexOf(kBar);
        const bool isExplicit = bar >= 0 && bar + 1 < before.size();
        const qsizetype length = isExplicit ? before.size() - bar - 1 : implicitBaseLength(before);
        if (length == 0)
            continue;

        // In ｜カタカナ《かたかな》 open is 5 and length is 4, so the plain text ends at 0 and the bar itself
        // is not sent.
        putPlain(text, done, open - length - (isExplicit ? 1 : 0));
        putTxtRb(text.sliced(open - length, length), text.sliced(open + 1, close - open - 1));
        fncAutoPage(close);
        done = reach = close + 1;
        open = close;
    }
    putPlain(text, done, text.size());
}

void RubySpliter::putPlain(const QString& text, qsizetype from, qsizetype to) {
    while (from < to) {
        const QStringView character = characterAt(QStringView(text).first(to), from);
        from += character.size();
        putCh(character.toString(), {});
        fncAutoPage(from - 1);
    }
}

void RubySpliter::putTxtRb(const QString& base, const QString& ruby) {
    const std::vector<QStringView> characters = charactersOf(base);
    if (ruby.startsWith(u'*') && charactersOf(QStringView(ruby).sliced(1)).size() <= 1) {
        const QString dot = u"center｜"_s + (ruby.size() == 1 ? sesame : ruby.sliced(1));
        for (const QStringView character : characters)
            putCh(character.toString(), dot);
    } else if (characters.size() == 1 || !ruby.contains(u' ')) {
        putCh(base, QString(ruby).replace(u'\t', u' '));
    } else {
        const QStringList parts = ruby.split(u' ');
        // value() gives an empty ruby when the parts run out before the characters do; surplus
        // parts are dropped.
        for (std::size_t i = 0; i < characters.size(); ++i)
            putCh(characters[i].toString(), parts.value(qsizetype(i)).replace(u'\t', u' '));
    }
}

} // namespace kv
