#pragma once

// The engine variables that describe sound. The save scope always says which buffers loop, with
// which file and how, and that is all that a bookmark knows of sound.

#include "script/Scopes.h"

#include <QStringList>

namespace kv {

inline constexpr Key kFnBgm = u"const.kv.fnBgm";
inline constexpr Key kLoopingBuffers = u"const.kv.bufs_lp_play";

// The name of a buffer's `volume`, `fn`, `ret_ms` or `end_ms`.
QString soundVariable(const QString& buf, QStringView member);

// A buffer sounds at the product of these two. The player's is written when it is missing.
double playerVolume(Scopes& scopes, const QString& buf);
double scriptVolume(const Scopes& scopes, const QString& buf);

// In the order in which they were started.
QStringList loopingBuffers(const Table& save);
void addPlayBuf(Table& save, const QString& buf, const QString& fn);
void delPlayBuf(Table& save, const QString& buf);

} // namespace kv
