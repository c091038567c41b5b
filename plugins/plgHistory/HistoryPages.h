#pragma once

#include "core/Text.h"

#include <QStringList>

namespace kv {

// The pages of a log that the backlog shows, oldest first. There is always at least one.
QStringList cutIntoPages(QString log);
// Puts every `count` pages together on one, with `separator` between them.
QStringList joinPages(const QStringList& pages, qsizetype count, const QString& separator);
// On one line, without rubies and text commands.
QString withoutRuby(QString page);

} // namespace kv
