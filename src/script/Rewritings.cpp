/*
 * Replaces tokens through Script::rewrite(), which calls back for each token and takes either its
 * replacements or nothing, to leave it as it is. One callback looks for registered characters and
 * brackets in plain text, the other for tags whose fn ends in "*", and both build the new tags as
 * text.
 */
#include "script/Rewritings.h"

#include "script/Blank.h"

#include <QRegularExpression>

namespace kv {

namespace {

// In whichever quotation marks the text does not hold itself.
QString quoted(QStringView text) {
    const QChar mark = !text.contains(u'\'') ? u'\'' : !text.contains(u'"') ? u'"' : u'#';
    return mark + text.toString() + mark;
}

} // namespace

bool CharMacros::has(const QString& character) const {
    // The size test keeps an empty string from counting as a closer.
    return hC2M.contains(character) || (character.size() == 1 && closers_.contains(character));
}

bool CharMacros::isRefused(const QString& character) {
    return std::ranges::any_of(character, [](QChar c) {
        return isWordCharacter(c) || isScriptSpace(c) || QStringView(u";[]*=&｜《》").contains(c);
    });
}

// The character must not be empty, since split() reads the first unit of the keys.
void CharMacros::addCharacter(const QString& character, const QString& tag) {
    hC2M[character] = {tag, std::nullopt};
}

void CharMacros::addBrackets(QChar open, QChar close, const QString& tag) {
    hC2M[QString(open)] = {tag, close};
    closers_ += close;
}

void CharMacros::replaceScriptChar2macro(Script& script, unsigned from) const {
    if (hC2M.empty())
        return;
    script.rewrite(from, [this](const Token& token) {
        return token.kind == TokenKind::Text ? split(token.text) : std::nullopt;
    });
}

// Text from copied up to at still waits to be copied, so an opening bracket without a closer
// simply stays in it. With "(" and ")" standing for a tag t, "a(b)c" gives "a", "[t text='b']" and
// "c". What the brackets hold is not searched for further macros here.
std::optional<QStringList> CharMacros::split(QStringView text) const {
    QStringList pieces;
    qsizetype copied = 0;
    for (qsizetype at = 0; at < text.size();) {
        const auto found = std::ranges::find_if(hC2M, [&](const auto& entry) {
            return text[at] == entry.first.front() && text.sliced(at).startsWith(entry.first);
        });
        const Macro* macro = found == hC2M.end() ? nullptr : &found->second;
        const qsizetype close = macro && macro->close ? text.indexOf(*macro->close, at + 1) : -1;
        if (!macro || (macro->close && close < 0)) {
            ++at;
            continue;
        }
        if (at > copied)
            pieces += text.sliced(copied, at - copied).toString();
        pieces += macro->close ? u"[%1 text=%2]"_s.arg(macro->tag,
                                                       quoted(text.sliced(at + 1, close - at - 1)))
                               : u"[%1]"_s.arg(macro->tag);
        at = copied = macro->close ? close + 1 : at + found->first.size();
    }
    if (pieces.isEmpty())
        return std::nullopt;
    if (copied < text.size())
        pieces += text.sliced(copied).toString();
    return pieces;
}

void replaceScript_Wildcard(Script& script, const MatchPath& matchPath) {
    script.rewrite(0, [&](const Token& token) -> std::optional<QStringList> {
        if (token.kind != TokenKind::Tag || !token.text.contains(u'*'))
            return std::nullopt;
        const auto [name, args] = *splitTag(token.text);
        AnalyzeTagArg attributes;
        if ((name != u"call" && name != u"loadplugin") || !attributes.go(args))
            return std::nullopt;
        const auto* fn = attributes.find(u"fn");
        if (!fn || !fn->val.endsWith(u'*'))
            return std::nullopt;

        // The lookbehind keeps fn from matching at the end of a longer attribute name.
        static const QRegularExpression fnAttribute(uR"((?<=\s)fn\s*=\s*[^\s\]]+)"_s);
        const QString tag = token.text.toString();
        const QRegularExpressionMatch written = fnAttribute.match(tag);
        QStringList pieces;
        // Each tag is made from a fresh copy, so the captured position stays right. "[call
        // fn=ab*]" asks for "^ab.*" with "kv", and the files abc and abd give two tags. Without a
        // match, only the tab and the written tag behind "; " take its place.
        for (const QString& file :
             matchPath(u'^' + fn->val.chopped(1) + u".*"_s, name == u"call" ? u"kv"_s : u"swf"_s))
            pieces += QString(tag).replace(written.capturedStart(), written.capturedLength(),
                                           u"fn="_s + file);
        return pieces << u"\t"_s << u"; "_s + tag;
    });
}

} // namespace kv
