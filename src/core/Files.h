#pragma once

// Whole files by native path. Each fails with an Error of the I/O kind that names the file.

#include "core/Error.h"

#include <optional>

namespace kv {

QByteArray readFile(const QString& path);

// Once this returns the bytes are on the disk; if it fails, or the process dies meanwhile, the old
// file is still whole. Missing folders are created.
void replaceFile(const QString& path, const QByteArray& bytes);
void appendFile(const QString& path, const QByteArray& bytes);
// Makes the folder and those missing above it, each on the disk when this returns.
void makeFolder(const QString& path);
// What a write to `path` fails with when the disk has no room left.
Error diskFull(const QString& path);

// Has everything written so far to the disk that holds the existing `path` reach it.
void syncDisk(const QString& path);

// Puts `from` in the place of `to`, in one step that is on the disk when this returns.
void moveFile(const QString& from, const QString& to);

// The place of `relative` within `folder`; nothing when it would lie outside.
std::optional<QString> pathInside(const QString& folder, const QString& relative);

} // namespace kv
