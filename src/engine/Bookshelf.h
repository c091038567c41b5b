#pragma once

// Where bookmarks are kept, in the store or in files, and the catalogue of them in the sys scope.
// A bookmark is listed only once it is on the disk, and what it replaces goes only after that, so
// at any moment there is one whole state to come back to.

#include "engine/Bookmark.h"

namespace kv {

class Gateway;
class Host;
class Store;
struct RunFacts;

// For the sys scope that comes with imported play data. Until the game next writes a bookmark file
// of its own, the bookmark files that scope names are read and deleted only where play data may
// write: they are someone else's words for places on this disk.
void holdImportedBookmarks(Table& sys);

class Bookshelf {
public:
    Bookshelf(Table& sys, Store& store, Gateway& gateway, const RunFacts& facts, const Host& host)
        : sys_(sys), store_(store), gateway_(gateway), facts_(facts), host_(host) {}

    bool has(const QString& place) const;
    // Nothing when the store has lost the record of a place that is listed. Fails for a record
    // that is damaged, in a file or in the store.
    std::optional<Bookmark> read(const QString& place) const;

    // Into a file in `folder` where there is one and files can be written, else into the store.
    // `hArg` may ask for a dialog. With `stamps`, the place's time of update becomes now.
    void write(const QString& place, const Bookmark& bookmark, QString folder, Table hArg,
               bool stamps);
    void erase(const QString& place);

private:
    QString fileIn(const QString& folder, const QString& place) const;
    // Empty when the place is not kept in a file.
    QString fileOf(const QString& place) const;
    // The same, but empty also for a file that may not be touched.
    QString removableFileOf(const QString& place) const;
    void list(const QString& place, bool isFile, bool stamps);

    Table& sys_;
    Store& store_;
    Gateway& gateway_;
    const RunFacts& facts_;
    const Host& host_;
};

} // namespace kv
