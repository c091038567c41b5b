#pragma once

// From the text of a script to its tokens, in time linear in its length.

#include "core/Text.h"

#include <vector>

namespace kv {

enum class TokenKind : std::uint8_t { LineFeeds, Tabs, Tag, Statement, Comment, Label, Text };

// A token's first character decides its kind.
TokenKind kindOfToken(QStringView token);

// Makes every line end a line feed, and folds each tag written over several lines onto its first,
// with its line feeds and comments moved behind it so that later lines keep their numbers.
QString cnvMultilineTag(QString text);

// Views into `text`. Characters that belong to no token, such as a "[" never closed, are dropped.
std::vector<QStringView> tokenize(QStringView text);

} // namespace kv
