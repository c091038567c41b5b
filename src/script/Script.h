#pragma once

// One script file as a list of tokens. Bookmarks and already-read marks are token indexes, so how a
// text is cut into tokens is part of the saved format.

#include "script/Statement.h"
#include "script/Tag.h"
#include "script/Tokenizer.h"

#include <QHash>

#include <unordered_map>

namespace kv {

struct Token {
    QStringView text;
    TokenKind kind;
    unsigned line;
    // Filled when the token first runs.
    std::unique_ptr<Tag> tag = {};
    std::unique_ptr<Statement> statement = {};
};

// What a scan from just after an [if] finds at its own depth: its [elsif] and [else] tags and its
// [endif], by index.
struct IfBlock {
    std::vector<unsigned> branches;
    unsigned endif = 0;
};

class Script {
public:
    // Gives the tokens that take one token's place, or nothing to leave it.
    using Rewriting = std::function<std::optional<QStringList>(const Token&)>;

    explicit Script(const QString& text);

    unsigned size() const { return unsigned(vctToken.size()); }
    Token& operator[](unsigned index) { return vctToken[index]; }
    const Token& operator[](unsigned index) const { return vctToken[index]; }

    // The index after a label. An anonymous one ("**before", "**after") is looked for from the
    // token before `idxToken`, and not beyond the ends of the macro that is running.
    unsigned seekScript(const QString& label, unsigned idxToken, bool inMacro) const;

    // Fails for an index that is no token's, other than the start.
    void checkIndex(unsigned idxToken) const;

    void rewrite(unsigned from, const Rewriting& rewriting);

    // The block that a scan from token `from` found before, if one did. Every tag in it was
    // parsed then, so it need not be scanned again.
    const IfBlock* ifBlock(unsigned from) const;
    const IfBlock& learnIfBlock(unsigned from, IfBlock block);

    // Where the token before `idxToken` starts and ends within its line.
    std::pair<unsigned, unsigned> columnsBefore(unsigned idxToken) const;

private:
    unsigned seekForwards(QStringView label, unsigned from) const;
    unsigned seekAnonymous(const QString& label, unsigned idxToken, bool inMacro) const;
    const std::vector<unsigned>& labelsNamed(QStringView name) const;

    QStringList texts_; // what the tokens are views of
    std::vector<Token> vctToken;
    // The indexes of the tokens that begin with "*", in order, by their text up to the first blank.
    // A search then costs the same in a long script as in a short one. Made at the first search
    // after the tokens changed.
    mutable std::optional<QHash<QStringView, std::vector<unsigned>>> labels_;
    std::unordered_map<unsigned, IfBlock> ifBlocks_;
};

// "**before", "**after" and the like, which name no label of their own.
inline bool isAnonymousLabel(QStringView label) {
    return label.size() >= 2 && label[0] == u'*' && label[1] == u'*';
}

// Whether the token holds "[name" followed by a blank or "]".
bool containsTag(const Token& token, QStringView name);

} // namespace kv
