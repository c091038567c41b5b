#pragma once

#include "core/Table.h"

#include <QDateTime>

namespace kv {

// All that a player has, as it travels to another machine: a ZIP archive of the store, as "so.dat",
// and of whichever files the game names.
struct PlayData {
    // Reads every entry and checks the store's data, so what this returns can be trusted to be
    // whole.
    static PlayData fromArchive(const QByteArray& archive);
    QByteArray toArchive(const QDateTime& now) const;

    TablePtr store; // null when the archive holds files only
    std::vector<std::pair<QString, QByteArray>> files;
};

} // namespace kv
