#include "engine/tags/UnzipTag.h"

#include "assets/Gateway.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/StagedInstall.h"
#include "core/ZipDirectory.h"
#include "runtime/loop/Host.h"
#include "script/Attributes.h"

#include <QDir>
#include <QTemporaryDir>

#include <deque>
#include <set>

namespace kv {

namespace {

const QString kFolder = u"app-storage:/unzip/"_s;
// Beside the downloads' folder, so that no entry's name can reach it.
const QString kStagingFolder = u"/../.unzip.part"_s;
// However much room the disk has, one download unpacks to no more than this.
constexpr std::uint64_t kUnpackLimit = std::uint64_t(4) << 30;
// What an entry holds in memory at once while it is unpacked, whatever its size.
constexpr qsizetype kUnpackBlock = qsizetype(1) << 20;
// Left free whatever the downloads need, so that the store, the bookmarks and the journals that
// write them always have room.
constexpr std::uint64_t kReserve = std::uint64_t(32) << 20;
// What a file or folder takes beyond its blocks, with its name: its record and its line in its
// folder, counted generously, since some file systems keep them in blocks of their own.
constexpr std::uint64_t kCostPerFile = 1024;
constexpr qint64 kUsualBlock = 4096; // when the system does not tell

QString progressText(qint64 loaded, qint64 total) {
    return total > 0 ? QString::number(100.0 * loaded / total, 'f', 2) + u" %"_s
                     : QString::number(loaded / 1000) + u"KB"_s;
}

QString stagingRootOf(const QString& folder) {
    return QDir::cleanPath(folder + kStagingFolder);
}

// What the disk gives up for a file of `size` bytes, or a folder, named `path`.
std::uint64_t costOf(const QString& path, std::uint64_t size, std::uint64_t block) {
    const std::uint64_t blocks = size == 0 ? 1 : (size - 1) / block + 1;
    return blocks * block + kCostPerFile + std::uint64_t(path.toUtf8().size());
}

} // namespace

struct UnzipTag::Download {
    QString state() const { return u"const.kv.unzip.%1.state"_s.arg(fn); }
    QString mes() const { return u"const.kv.unzip.%1.mes"_s.arg(fn); }

    struct Entry {
        ZipListing::Entry listed;
        QString path; // within the downloads' folder
        bool isFolder;
    };

    QString fn;
    QString name; // of its folder and archive
    Table hArg;
    QString folder; // native
    std::shared_ptr<const QByteArray> archive;
    std::optional<StagedInstall> staged;
    std::deque<Entry> entriesLeft;
    std::shared_ptr<ZipEntryStream> stream; // of the first entry left, once it has begun
    std::uint64_t granted = 0;              // of the room on the disk, not yet written
    Ending ending;
};

UnzipTag::UnzipTag(Uses uses) : uses_(uses) {
    uses.hTag.set(this, {{u"unzip", &UnzipTag::unzip}});
    try {
        const QString folder = uses_.gateway.nativePath(uses_.facts.cnv_path(kFolder));
        finishInstalls(stagingRootOf(folder), folder);
    } catch (const std::exception&) {
        // A folder that cannot be reached now is tried again at the next start.
    }
}

UnzipTag::~UnzipTag() {
    for (const auto& [name, download] : current_)
        if (download->staged)
            download->staged->discard();
}

bool UnzipTag::unzip(Table& hArg) {
    const QString url = requiredText(hArg, u"unzip", u"url");
    const bool join = argChk_Boolean(hArg, u"join", true);
    const auto download = std::make_shared<Download>();
    download->fn = getFn(url);
    download->name = decodePercent(download->fn);
    download->hArg = hArg;
    // The archive goes where its folder goes, and only as a whole.
    download->hArg.remove(u"append");
    download->hArg.remove(u"pathdlg");
    download->folder = uses_.gateway.nativePath(uses_.facts.cnv_path(kFolder));
    // The folder of this name will be deleted, so it must be a name and nothing more.
    const QString& name = download->name;
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.') || name.contains(QChar()))
        throw Raised(u"[unzip] url【%1】にファイル名がありません"_s.arg(url));

    if (const auto earlier = current_.find(name); earlier != current_.end()) {
        const DownloadPtr taken = earlier->second;
        release(*taken);
        taken->ending.reach();
    }
    current_[name] = download;
    uses_.tmp.set(download->state(), u"dl");
    uses_.tmp.remove(download->mes());
    const auto onProgress = [this, download](qint64 loaded, qint64 total) {
        if (isCurrent(*download))
            uses_.tmp.set(download->mes(), progressText(loaded, total));
    };
    uses_.loop.host().fetch(
        QUrl(url), uses_.loop.callback(lifetime_.guard(onProgress)),
        uses_.loop.callback(lifetime_.guard(std::bind_front(&UnzipTag::arrived, this, download))));
    if (join)
        uses_.thread.join(download->ending);
    return join;
}

bool UnzipTag::isCurrent(const Download& download) const {
    const auto found = current_.find(download.name);
    return found != current_.end() && found->second.get() == &download;
}

template <typename Work, typename Next>
void UnzipTag::proceed(const DownloadPtr& download, Work work, Next next) {
    uses_.loop.runInBackground(work, lifetime_.guard([=, this](auto outcome) {
        if (!isCurrent(*download))
            return;
        try {
            next(outcome.take());
        } catch (const std::exception& failure) {
            fail(*download, messageOf(failure));
        }
    }));
}

void UnzipTag::arrived(const DownloadPtr& download, const FetchResult& result) {
    if (!isCurrent(*download))
        return;
    if (result.failure)
        return fail(*download, *result.failure);
    uses_.tmp.set(download->state(), u"unzip");
    download->archive = std::make_shared<const QByteArray>(result.bytes);
    const auto open = [archive = download->archive] { return listZip(*archive, kUnpackLimit); };
    proceed(download, open, [this, download](const ZipListing& listing) {
        plan(*download, listing);
        unpackNext(download);
    });
}

void UnzipTag::plan(Download& download, const ZipListing& listing) {
    makeFolder(download.folder);
    const QString root = QDir::cleanPath(download.folder);
    const QString archiveName = download.name + u".zip"_s;
    std::set<QString> folders;
    std::uint64_t needed = 0;
    const std::optional<DiskSpace> space = uses_.loop.host().freeSpace(download.folder);
    const auto block =
        std::uint64_t(space && space->blockSize > 0 ? space->blockSize : kUsualBlock);
    for (const ZipListing::Entry& listed : listing.entries) {
        const auto target = pathInside(root, u"./"_s + listed.name);
        if (!target || *target == root)
            continue;
        const QString path = QDir(root).relativeFilePath(*target);
        // The archive has that place.
        if (path == archiveName || path.startsWith(archiveName + u'/'))
            continue;
        const bool isFolder = listed.name.endsWith(u'/');
        download.entriesLeft.push_back({listed, path, isFolder});
        if (!isFolder)
            needed += costOf(path, listed.size, block);
        for (QString inner = isFolder ? path : QFileInfo(path).path(); inner != u".";
             inner = QFileInfo(inner).path())
            folders.insert(inner);
    }
    for (const QString& inner : folders)
        needed += costOf(inner, 0, block);
    // The archive, and the staging folder with the tree in it.
    needed += costOf(archiveName, std::uint64_t(download.archive->size()), block) +
              2 * costOf({}, 0, block);
    if (space) {
        const std::uint64_t held = kReserve + granted_;
        const auto free = std::uint64_t(std::max<qint64>(space->bytesFree, 0));
        const std::uint64_t room = free > held ? free - held : 0;
        if (needed > room)
            throw Error(tooLargeToUnpack(needed, room, u"ディスクの空き"_s), Error::Kind::Io);
    }
    download.granted = needed;
    granted_ += needed;

    const QString stagingRoot = stagingRootOf(download.folder);
    makeFolder(stagingRoot);
    QTemporaryDir staging(stagingRoot + u'/' + download.name + u"-XXXXXX"_s);
    if (!staging.isValid())
        throw Error(u"%1: %2"_s.arg(stagingRoot, staging.errorString()), Error::Kind::Io);
    staging.setAutoRemove(false);
    download.staged.emplace(root, staging.path(), download.name);
    makeFolder(download.staged->tree());
}

void UnzipTag::unpackNext(const DownloadPtr& download) {
    Download& d = *download;
    const QString tree = d.staged->tree() + u'/';
    for (; !d.entriesLeft.empty() && d.entriesLeft.front().isFolder; d.entriesLeft.pop_front())
        makeFolder(tree + d.entriesLeft.front().path);
    if (d.entriesLeft.empty())
        return finish(d);
    const auto read = [archive = d.archive, begun = d.stream,
                       listed = d.entriesLeft.front().listed] {
        auto stream = begun ? begun : std::make_shared<ZipEntryStream>(archive, listed);
        QByteArray bytes = stream->next(kUnpackBlock);
        return std::pair(std::move(stream), std::move(bytes));
    };
    proceed(download, read, [this, download, tree](auto block) {
        Download& d = *download;
        const bool begun = bool(d.stream);
        // An empty entry still becomes a file.
        if (!block.second.isEmpty() || !begun)
            uses_.loop.host().writeFile(tree + d.entriesLeft.front().path, block.second, begun);
        const auto written = std::min(std::uint64_t(block.second.size()), d.granted);
        d.granted -= written;
        granted_ -= written;
        if (block.second.isEmpty()) {
            d.stream.reset();
            d.entriesLeft.pop_front();
        } else {
            d.stream = std::move(block.first);
        }
        unpackNext(download);
    });
}

void UnzipTag::finish(Download& download) {
    Table hArg = download.hArg;
    const QString file = uses_.facts.cnv_path(kFolder + download.fn + u".zip"_s);
    uses_.gateway.saveBA(hArg, *download.archive, download.staged->archive(), file.endsWith(u'_'));
    download.staged->install();
    release(download);
    uses_.tmp.set(download.state(), u"complete");
    download.ending.reach();
}

void UnzipTag::release(Download& download) {
    download.stream.reset();
    if (download.staged)
        download.staged->discard();
    download.staged.reset();
    granted_ -= std::exchange(download.granted, 0);
    if (isCurrent(download))
        current_.erase(download.name);
}

void UnzipTag::fail(Download& download, const QString& reason) {
    if (!isCurrent(download))
        return;
    release(download);
    uses_.tmp.set(download.state(), u"err");
    uses_.tmp.set(download.mes(), u"ダウンロードに失敗しました[%1]"_s.arg(reason));
    download.ending.reach();
}

} // namespace kv
