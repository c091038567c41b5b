/*
 * Prepares script text and cuts it into tokens. cnvMultilineTag() returns a text with uniform line
 * ends and one-line tags, and tokenize() then walks a text once, choosing how to find each token's
 * end by its first character. Both use TagEndFinder to tell a closing bracket from one inside
 * quotation marks, but with a different forbidden character: "[" while folding, a line feed while
 * tokenizing.
 */
#include "script/Tokenizer.h"

#include "script/Blank.h"

#include <QStringList>

namespace kv {

namespace {

// Finds the "]" that closes a tag. A quotation mark opens a quoted part, in which anything may
// stand, if the tag can be closed after that part; otherwise it is an ordinary character. Trying
// both could take exponential time, so no position is looked at twice: coming to it again means
// that it led nowhere.
class TagEndFinder {
public:
    TagEndFinder(QStringView text, QChar forbidden)
        : text_(text), forbidden_(forbidden), seen_(text.size()) {}

    // The position after the "]", or -1.
    qsizetype from(qsizetype at) {
        alternatives_.clear();
        for (;;) {
            // A dead end: go back to the latest quotation mark that was taken as an opening one,
            // and try it as an ordinary character. The marks in seen_ outlive the call, so a later
            // search that runs into a failed stretch gives up there too.
            if (at == text_.size() || seen_[at] || text_[at] == forbidden_) {
                if (alternatives_.empty())
                    return -1;
                at = alternatives_.back();
                alternatives_.pop_back();
                continue;
            }
            const QChar c = text_[at];
            if (c == u']')
                return at + 1;
            seen_[at++] = true;
            const qsizetype close = c == u'"' || c == u'\'' ? text_.indexOf(c, at) : -1;
            // Jumps behind the quoted part and remembers the position just after the opening mark.
            // In `"a]"]` the search jumps from 1 to 4 and returns 5. In `"a]"` it reaches the end
            // at 4, returns to 1 and accepts the inner bracket, giving 3.
            if (close >= 0)
                alternatives_.push_back(std::exchange(at, close + 1));
        }
    }

private:
    QStringView text_;
    QChar forbidden_;
    std::vector<std::uint8_t> seen_;
    std::vector<qsizetype> alternatives_;
};

// Splits the inside of a tag into attribute text, joined by spaces, and line feeds with their
// comments, put behind the bracket. "a\nb=1;c\nd" becomes "[a b=1 d]\n;c\n", which has as many
// line feeds as before.
QString folded(QStringView inside) {
    QStringList pieces;
    QString moved;
    for (qsizetype at = 0; at < inside.size();) {
        qsizetype end = nextOf<u'\n', u';'>(inside, at);
        if (end > at) {
            pieces += inside.sliced(at, end - at).toString();
        } else {
            end = nextOf<u'\n'>(inside, at) + 1;
            // A comment on the tag's last line would swallow what follows the tag.
            if (end <= inside.size())
                moved += inside.sliced(at, end - at);
        }
        at = end;
    }
    return u'[' + pieces.join(u' ') + u']' + moved;
}

qsizetype endOfAmpersand(QStringView text, qsizetype at) {
    // First tries the form closed by a second "&" on the same line: "&a&" ends at 3. With "&&"
    // nothing stands between the two, so it falls through to the open form, where "&a=1;x" ends at
    // 4, before the semicolon.
    const qsizetype close = nextOf<u'&', u'\n'>(text, at + 1);
    if (close > at + 1 && text.sliced(close).startsWith(u'&'))
        return close + 1;
    const qsizetype body = at + (text.sliced(at).startsWith(u"&&") ? 2 : 1);
    const qsizetype end = nextOf<u';', u'\n', u'\t', u'&'>(text, body);
    // An "&" with no body gives -1, and tokenize() then treats it as ordinary text.
    return end > body ? end : -1;
}

} // namespace

TokenKind kindOfToken(QStringView token) {
    // The token must not be empty, since front() is read unchecked.
    switch (token.front().unicode()) {
    case u'\n':
        return TokenKind::LineFeeds;
    case u'\t':
        return TokenKind::Tabs;
    case u'[':
        return TokenKind::Tag;
    case u'&':
        return TokenKind::Statement;
    case u';':
        return TokenKind::Comment;
    case u'*':
        return token.size() > 1 ? TokenKind::Label : TokenKind::Text;
    default:
        return TokenKind::Text;
    }
}

QString cnvMultilineTag(QString text) {
    // The pairs have to go first; replacing lone carriage returns before them would turn each pair
    // into two line feeds.
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');

    const QStringView view = text;
    TagEndFinder tagEnd(view, u'[');
    QString result;
    qsizetype copied = 0;
    qsizetype stop = 0; // the next "]" or line feed
    for (qsizetype at = 0; (at = nextOf<u'[', u';'>(view, at)) < view.size();) {
        if (view[at] == u';') {
            at = nextOf<u'\n'>(view, at);
            continue;
        }
        // The stop is looked up again only once it has been passed, so many "[" in a row do not
        // scan the same stretch repeatedly.
        if (stop <= at)
            stop = nextOf<u']', u'\n'>(view, at);
        // Only a tag with something after its "[" and a line feed before any "]" is folded. Other
        // brackets are stepped over and copied as they are.
        const bool lineEndsFirst = stop > at + 1 && stop < view.size() && view[stop] == u'\n';
        const qsizetype end = lineEndsFirst ? tagEnd.from(stop) : -1;
        if (end < 0) {
            ++at;
            continue;
        }
        result += view.sliced(copied, at - copied);
        result += folded(view.sliced(at + 1, end - at - 2));
        at = copied = end;
    }
    if (copied == 0)
        return text;
    return result += view.sliced(copied);
}

std::vector<QStringView> tokenize(QStringView text) {
    std::vector<QStringView> tokens;
    TagEndFinder tagEnd(text, u'\n');
    for (qsizetype at = 0; at < text.size();) {
        const QChar first = text[at];
        qsizetype end = -1;
        if (first == u'\n' || first == u'\t')
            end = endOfRun(text, at, [first](QChar c) { return c == first; });
        else if (first == u'[')
            end = tagEnd.from(at + 1);
        else if (first == u'&')
            end = endOfAmpersand(text, at);
        else if (first == u';' && at + 1 < text.size() && text[at + 1] != u'\n')
            end = nextOf<u'\n'>(text, at);
        else if (first == u'*' && at == 0 && text.size() > 1 && isWordCharacter(text[1]))
            end = endOfRun(text, 1, isWordCharacter);
        // Also the way out for a "[" that is never closed or a ";" with nothing after it on its
        // line. There the search stops at once, end equals at, no token is added, and the step
        // below moves on by one character.
        if (end < 0)
            end = nextOf<u'\n', u'\t', u'[', u';'>(text, at);

        if (end > at)
            tokens.push_back(text.sliced(at, end - at));
        at = std::max(end, at + 1);
    }
    return tokens;
}

} // namespace kv
