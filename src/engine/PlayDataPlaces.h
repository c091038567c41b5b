#pragma once

// Where play data may write. Players share it with one another, so an archive from someone else
// reaches only what an export of play data holds: the files of the private storage, and the
// player's own files on the desktop. Not a hidden file, nor one inside a hidden folder, which is
// where the system and its programs keep their settings; nothing in the folders of a game or of
// the player, whose files run; nothing reached through a link; and nothing at all on a desktop that
// is the home folder itself. The values that play data brings and that name places on disk, such
// as the folder of the bookmark files, are held to the same places whenever they are used.
//
// The path is followed on the disk, one folder at a time, since its text says nothing of links.

#include "runtime/loop/Host.h"

#include <map>

namespace kv {

class PlayDataPlaces {
public:
    explicit PlayDataPlaces(const Folders& folders);

    // The native `path` as it is to be written. Fails with a raised text saying why, when play data
    // may not write there.
    QString placeOf(const QString& path);

private:
    const Folders& folders_;
    QStringList kept_; // the real paths of the game's and the player's folders
    // Whether a folder holds a game or a player, for each folder looked at. One import asks of the
    // same folders for each of its entries, and what it writes keeps hidden names until it ends, so
    // the answers hold for as long as one set of places is asked.
    std::map<QString, bool> gameFolders_;
};

} // namespace kv
