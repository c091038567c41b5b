#pragma once

// The files beside a store's own: where a damaged one is kept, and where a rebuild writes the new
// one. A kill at any moment leaves the old store or the new one whole in these names, and the next
// opening finishes what was begun.

#include <QString>

namespace kv {

// A rebuild writes the new file under the first name, which says nothing of it, and renames it to
// the second once it is whole.
QString buildingStore(const QString& path);
QString rebuiltStore(const QString& path);
// Gives the new file, once it is whole, the second name.
void markRebuilt(const QString& path);

// Removes the file and whatever log it has.
void removeStore(const QString& path);

// Renames the file, with its log, to a name not yet taken, and returns that.
QString moveStoreAside(const QString& path);

// Puts the whole new file of a rebuild in place of what is left of the old one, and returns where
// that went. After a kill the old file may be there still, or its log alone may have gone aside,
// or all of it.
QString finishRebuild(const QString& path);

} // namespace kv
