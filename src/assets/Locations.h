#pragma once

// Where the engine's paths lead. A path with a scheme is a URL, and so is escaped; one without is
// a native path as it stands.

#include "runtime/loop/Host.h"

namespace kv {

// A native path, or part of one, as it is written in a URL.
QString escapePath(const QString& path);
// What follows the last dot of the file's name, in lower case.
QString suffixOf(const QString& path);
// `path` with `tail` before the first dot of the file's name.
QString withTail(const QString& path, const QString& tail);

// A path without a scheme is taken from the desktop folder. Fails with a raised text for an "app:"
// or "app-storage:" name that would lead out of its folder.
QString nativePathOf(const QString& path, const Folders& folders);

} // namespace kv
