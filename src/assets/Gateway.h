#pragma once

// The engine's one way to the game's files: what all loader groups (LoadMng) share. Paths here are
// the engine's own: "app:/", "app-storage:/" and "pack:/" names, URLs, and native paths.

#include "assets/Config.h"
#include "assets/RunFacts.h"
#include "assets/SearchTable.h"
#include "core/Table.h"
#include "core/Trace.h"
#include "runtime/display/DisplayObject.h"

namespace kv {

class FrameLoop;

class Gateway {
public:
    // `sys` is the scope in which snapshots are kept. All three must outlive the gateway; loads
    // still under way when it goes are dropped.
    Gateway(FrameLoop& loop, const RunFacts& facts, const Table& sys, Trace myTrace);
    ~Gateway();

    void setWorkPath(const QString& url);
    const QString& getWorkPath() const;

    // Calls back at once in an installed application, and later in a web page.
    void loadConfig(const QString& path, std::function<void()> onLoaded);
    const Config& config() const;

    const SearchTable& searchTable() const;
    // Fills the search table from the configured folders and the pack.
    void setSearchPath();
    // Fills it from the path file instead, by a load in `group`.
    void loadPathFile(class LoadMng& group);

    // The extensions of pictures, those of image-format modules included.
    const QString& strExtLoader() const;
    // Scales a picture that has just loaded, unless a high-density variant of it was found.
    void adjustRetinaSize(const QString& name, DisplayObject& picture) const;
    // Releases what getDoc returned, and abandons its load.
    static void Unloader(DisplayObject& picture);

    // The native path of a name or URL; one without a scheme is taken from the desktop folder.
    // Fails for a name that would lead out of its folder.
    QString nativePath(const QString& path) const;
    // Honours `append` and `pathdlg` of hArg. `onSaved` runs once the bytes are on the disk: before
    // this returns, or after the player has confirmed the dialog. A failed write throws.
    void saveBA(Table& hArg, const QByteArray& bytes, const QString& path, bool encipher = false,
                std::function<void(const QString& nativePath)> onSaved = {});
    QByteArray loadBA(const QString& path, bool decipher = false, std::uint32_t len = 0) const;
    QString loadUTFBytes(const QString& path, bool decipher = false, std::uint32_t len = 0) const;
};

} // namespace kv
