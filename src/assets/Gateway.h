#pragma once

// The engine's one way to the game's files: what all loader groups (LoadMng) share. Paths here are
// the engine's own: "app:/", "app-storage:/" and "pack:/" names, URLs, and native paths.

#include "assets/Config.h"
#include "assets/CriptRC4.h"
#include "assets/PictureCache.h"
#include "assets/RunFacts.h"
#include "assets/SearchTable.h"
#include "core/Table.h"
#include "core/Trace.h"
#include "runtime/display/PicFormat.h"
#include "runtime/loop/FrameLoop.h"

namespace kv {

struct ByteSource;
struct FetchResult;
class LoadMng;
class UnPacker;

class Gateway {
public:
    // `sys` is the scope in which snapshots are kept. All three must outlive the gateway; loads
    // still under way when it goes are dropped.
    Gateway(FrameLoop& loop, const RunFacts& facts, const Table& sys, Trace myTrace);
    ~Gateway();

    void setWorkPath(const QString& url) { workPath_ = url; }
    const QString& getWorkPath() const { return workPath_; }

    // Calls back at once in an installed application, and later in a web page.
    void loadConfig(const QString& path, std::function<void()> onLoaded);
    const Config& config() const { return config_; }

    const SearchTable& searchTable() const { return searchTable_; }
    // Fills the search table from the configured folders and the pack.
    void setSearchPath();
    // Fills it from the path file instead, by a load in `group`.
    void loadPathFile(LoadMng& group);

    // The extensions of pictures, those of image-format modules included.
    const QString& strExtLoader() const { return strExtLoader_; }
    // From now on files with this extension, plain or enciphered, are pictures that a module reads.
    void addPicFormat(const QString& ext, PicFormat::GetDo getDo, PicFormat::Ba2Pic ba2pic);
    // Scales a picture that has just loaded, unless a high-density variant of it was found.
    void adjustRetinaSize(const QString& name, DisplayObject& picture) const;
    // Releases what getDoc returned, and abandons its load.
    static void Unloader(DisplayObject& picture);

    // Opens a file for the stream player, on a worker. It fails with an Error when the file cannot
    // be read, and with a raised text when its path is refused.
    using StreamOpener = std::function<ByteSource()>;
    // Calls back at once, unless the file must first come from the web. Of a loose file only the
    // enciphered part is held in memory.
    void getURLStream(const QString& path, const std::function<void(StreamOpener)>& onOpen);

    // The native path of a name or URL; one without a scheme is taken from the desktop folder.
    // Fails for a name that would lead out of its folder.
    QString nativePath(const QString& path) const;
    // Honours `append` and `pathdlg` of hArg. `onSaved` runs once the bytes are on the disk: before
    // this returns, or after the player has confirmed the dialog. A failed write throws.
    void saveBA(Table& hArg, const QByteArray& bytes, const QString& path, bool encipher = false,
                std::function<void(const QString& nativePath)> onSaved = {});
    QByteArray loadBA(const QString& path, bool decipher = false, std::uint32_t len = 0) const;
    // The deciphered bytes of a loose or packed file, at once. Fails for one on the web.
    QByteArray readNow(const QString& path);
    QString loadUTFBytes(const QString& path, bool decipher = false, std::uint32_t len = 0) const;

private:
    friend class LoadMng;

    // Gives a file's deciphered bytes, or fails. It owns all it needs, so a worker can run it.
    using Reader = std::function<QByteArray()>;

    // Runs `decode` on a file's bytes on a worker, and hands `done` the Outcome between frames.
    template <typename Decode, typename Done>
    void load(const QString& path, Decode decode, Done done) {
        open(path, [=, this](Reader read) {
            loop_.runInBackground([read = std::move(read), decode] { return decode(read()); },
                                  lifetime_.guard(done));
        });
    }
    // Calls back at once, unless the file must first come from the web.
    void open(const QString& path, const std::function<void(Reader)>& onOpen);
    void fetch(const QString& path, std::function<void(FetchResult)> onDone);
    bool isRemote(const QString& path) const;
    // How many leading bytes of a loose file are enciphered, 0 being all; nothing for a plain one.
    std::optional<std::uint32_t> encipheredLength(const QString& path) const;

    FrameLoop& loop_;
    const RunFacts& facts_;
    const Table& sys_;
    Trace myTrace_;
    CriptRC4 cipher_;
    QString workPath_ = u"app:/"_s;
    Config config_;
    SearchTable searchTable_;
    std::unique_ptr<UnPacker> unPacker_;
    QString strExtLoader_ = EXT_LOADER.toString();
    QHash<QString, PicFormat> hExt2FncPicFmt;
    mutable PictureCache pictures_;
    Lifetime lifetime_;
};

} // namespace kv
