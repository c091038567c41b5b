#pragma once

// How tags read their attributes. Values arrive as text, or typed from an "&" expression or a
// module; the argChk functions write the typed value, or the default, back into the table, so that
// whatever records or passes on the table sees what was really used. All fail with raised texts.

#include "core/Table.h"

namespace kv {

// The entry that names the tag itself.
inline constexpr Key kTagName = u"タグ名";
// As the default of a number: there is none.
inline constexpr double kRequired = kNaN;

// "undefined" for a handler that was called directly.
QString tagName(const Table& hArg);

double argChk_Num(Table& hArg, Key name, double def);
bool argChk_Boolean(Table& hArg, Key name, bool def);
// The first name of a comma-separated list that occurs in `knownFonts`.
QString argChk_font(Table& hArg, Key name, const QString& def, const QString& knownFonts);

// An attribute that must not be missing or empty. The message names `tag` however the handler was
// reached.
QString requiredText(const Table& hArg, Key tag, Key name);
[[noreturn]] void failRequired(Key tag, Key name);

} // namespace kv
