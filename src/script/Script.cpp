/*
 * Cuts a script's text into tokens and answers questions about them by index, such as where a
 * label stands or which columns a token covers. Tokens are views into the stored texts, which are
 * added to but not removed, so the views stay valid through a rewriting. A rewriting can shift
 * indexes, so it drops the label index and the known if blocks, and an index obtained earlier may
 * then mean another token.
 */
#include "script/Script.h"

#include "core/Error.h"
#include "script/Blank.h"

namespace kv {

// "[macro]" and "[macro name=x]" hold macro, but "[macros]" and "[endmacro]" do not: the name must
// follow the bracket directly, and a blank or "]" must come after it.
bool containsTag(const Token& token, QStringView name) {
    for (qsizetype at = 0; (at = token.text.indexOf(u'[', at) + 1) > 0;) {
        const QStringView rest = token.text.sliced(at);
        if (rest.size() > name.size() && rest.startsWith(name) &&
            (isBlank(rest[name.size()]) || rest[name.size()] == u']'))
            return true;
    }
    return false;
}

Script::Script(const QString& text) : texts_{cnvMultilineTag(text)} {
    const std::vector<QStringView> tokens = tokenize(texts_.constFirst());
    vctToken.reserve(tokens.size());
    unsigned line = 1;
    for (const QStringView token : tokens) {
        const TokenKind kind = kindOfToken(token);
        // The line is the one where the token begins; line feeds inside it count only for the
        // tokens that follow.
        vctToken.push_back({token, kind, line});
        if (kind == TokenKind::LineFeeds || kind == TokenKind::Tag)
            line += std::ranges::count(token, u'\n');
    }
}

unsigned Script::seekScript(const QString& label, unsigned idxToken, bool inMacro) const {
    if (isAnonymousLabel(label))
        return seekAnonymous(label, idxToken, inMacro);
    return seekForwards(label, 0);
}

namespace {

QStringView upToBlank(QStringView text) {
    return text.first(endOfRun(text, 0, [](QChar c) { return !isBlank(c); }));
}

} // namespace

unsigned Script::seekForwards(QStringView label, unsigned from) const {
    // A label that holds a blank is found among those that agree with it up to that blank.
    const std::vector<unsigned>& named = labelsNamed(upToBlank(label));
    // The indexes are in ascending order, so the search can start at the first one not before
    // from. For "*a b", a token "*a bc" shares the key "*a" but is passed over, because a "c"
    // follows the label.
    for (auto at = std::ranges::lower_bound(named, from); at != named.end(); ++at) {
        const QStringView text = vctToken[*at].text;
        if (text.startsWith(label) && (text.size() == label.size() || isBlank(text[label.size()])))
            return *at + 1;
    }
    throw Raised(u"[jump系] ラベル【%1】がありません"_s.arg(label));
}

const std::vector<unsigned>& Script::labelsNamed(QStringView name) const {
    if (!labels_) {
        labels_.emplace();
        for (unsigned i = 0; i < size(); ++i)
            if (vctToken[i].text.startsWith(u'*'))
                (*labels_)[upToBlank(vctToken[i].text)].push_back(i);
    }
    static const std::vector<unsigned> none;
    const auto found = labels_->constFind(name);
    return found == labels_->cend() ? none : *found;
}

unsigned Script::seekAnonymous(const QString& label, unsigned idxToken, bool inMacro) const {
    const QString run = label.first(endOfRun(label, 0, [](QChar c) { return c == u'*'; }));
    const QStringView direction = QStringView(label).sliced(run.size());
    if (direction != u"before" && direction != u"after")
        throw Raised(u"[jump系] 無名ラベル指定【label=%1】が間違っています"_s.arg(label));

    // Clamps to the token before idxToken: 0 gives 0, and 9 in a script of 3 tokens gives 2. An
    // empty script gives 0 too, which is no token's index, so the next line tests for it.
    const unsigned here = std::max(std::min(idxToken, size()), 1u) - 1;
    const unsigned line = here < size() ? vctToken[here].line : 1;
    const auto missing = [&](const QString& where) {
        return Raised(
            u"[jump系 無名ラベル%1] %2ラベル【%3】がありません"_s.arg(direction, where, run));
    };

    if (direction == u"after") {
        if (!inMacro)
            return seekForwards(run, here);
        for (unsigned i = here; i < size() && !containsTag(vctToken[i], u"endmacro"); ++i)
            if (vctToken[i].text == run)
                return i + 1;
        throw missing(u"%1行目以後でマクロ内に"_s.arg(line));
    }

    // Searches backwards from the first token of the current line, so a label further along that
    // line is not found. If here is 7 and its line starts at token 5, then 5, 4 and 3 are tried in
    // turn. The binary search needs line numbers that never fall, which rewrite() keeps by giving
    // pieces the line of the token they replace.
    const auto lineStart = std::ranges::lower_bound(vctToken, line, {}, &Token::line);
    for (unsigned after = std::min(unsigned(lineStart - vctToken.begin()) + 1, size()); after > 0;
         --after) {
        if (vctToken[after - 1].text == run)
            return after;
        if (inMacro && containsTag(vctToken[after - 1], u"macro"))
            throw missing(u"マクロ内に"_s);
    }
    throw missing(u"%1行目以前で"_s.arg(line) + (inMacro ? u"マクロ内に"_s : QString()));
}

void Script::checkIndex(unsigned idxToken) const {
    // Even an empty script has a start, and running on from there is running off its end.
    if (idxToken > 0 && idxToken >= size())
        throw Raised(
            u"[jump系] 内部エラー idxToken:%1 は、最大トークン数:%2を越えます"_s.arg(idxToken).arg(
                size()));
}

void Script::rewrite(unsigned from, const Rewriting& rewriting) {
    // Decided first, so that a rewriting that fails leaves the list whole.
    std::vector<std::pair<unsigned, QStringList>> changes;
    for (unsigned i = from; i < size(); ++i)
        if (auto pieces = rewriting(vctToken[i]))
            changes.emplace_back(i, std::move(*pieces));
    if (changes.empty())
        return;

    std::vector<Token> tokens;
    auto change = changes.begin();
    for (unsigned i = 0; i < size(); ++i) {
        if (change == changes.end() || change->first != i) {
            tokens.push_back(std::move(vctToken[i]));
            continue;
        }
        const bool wasText = vctToken[i].kind == TokenKind::Text;
        // An empty list removes the token, as no piece takes its place.
        for (const QString& piece : std::as_const((change++)->second)) {
            // Growing the list may move the strings, but their characters stay where they are, so
            // older views still hold.
            texts_ += piece;
            // What is left of a text is text, even where it now begins with "*" or "&".
            const TokenKind kind = kindOfToken(piece);
            tokens.push_back({texts_.constLast(),
                              wasText && kind != TokenKind::Tag ? TokenKind::Text : kind,
                              vctToken[i].line});
        }
    }
    vctToken = std::move(tokens);
    labels_.reset();
    ifBlocks_.clear();
}

const IfBlock* Script::ifBlock(unsigned from) const {
    const auto known = ifBlocks_.find(from);
    return known == ifBlocks_.end() ? nullptr : &known->second;
}

// The reference outlasts later additions, as the map does not move its elements, but it does not
// outlast a rewriting that changes tokens.
const IfBlock& Script::learnIfBlock(unsigned from, IfBlock block) {
    return ifBlocks_.insert_or_assign(from, std::move(block)).first->second;
}

// Adds up the lengths of the tokens on the same line, going backwards. After "ab" and "[r]" on one
// line it gives 2 and 5.
std::pair<unsigned, unsigned> Script::columnsBefore(unsigned idxToken) const {
    if (idxToken == 0 || idxToken > size())
        return {0, 0};
    const Token& token = vctToken[idxToken - 1];
    unsigned end = 0;
    for (unsigned i = idxToken; i > 0 && vctToken[i - 1].line == token.line; --i)
        end += vctToken[i - 1].text.size();
    return {end - unsigned(token.text.size()), end};
}

} // namespace kv
