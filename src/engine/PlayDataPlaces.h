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

namespace kv {

// The native `path` as it is to be written. Fails with a raised text saying why, when play data may
// not write there.
QString playDataPlace(const QString& path, const Folders& folders);

} // namespace kv
