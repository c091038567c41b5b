#include "engine/tags/UnzipTag.h"

#include "assets/Gateway.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/Zip.h"
#include "core/ZipDirectory.h"
#include "runtime/loop/Host.h"
#include "script/Attributes.h"

#include <QDir>

#include <deque>
#include <set>

namespace kv {

namespace {

const QString kFolder = u"app-storage:/unzip/"_s;
// However much room the disk has, one download unpacks to no more than this.
constexpr std::uint64_t kUnpackLimit = std::uint64_t(4) << 30;
// What an entry holds in memory at once while it is unpacked, whatever its size.
constexpr qsizetype kUnpackBlock = qsizetype(1) << 20;

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw Error(u"%1 を作成できません"_s.arg(path), Error::Kind::Io);
}

QString progressText(qint64 loaded, qint64 total) {
    return total > 0 ? QString::number(100.0 * loaded / total, 'f', 2) + u" %"_s
                     : QString::number(loaded / 1000) + u"KB"_s;
}

} // namespace

struct UnzipTag::Download {
    QString state() const { return u"const.kv.unzip.%1.state"_s.arg(fn); }
    QString mes() const { return u"const.kv.unzip.%1.mes"_s.arg(fn); }

    struct Entry {
        qsizetype index; // in the archive
        QString path;    // within the folder
        bool isFolder;
    };

    QString fn;
    Table hArg;
    QString folder;  // native
    QString staging; // native; set once something may be unpacked there
    QByteArray archive;
    std::shared_ptr<const ZipReader> zip;
    std::deque<Entry> entriesLeft;
    std::shared_ptr<ZipEntryStream> stream; // of the first entry left, once it has begun
    std::set<QString> unpacked;             // paths within the staging folder
    Ending ending;
};

UnzipTag::UnzipTag(Uses uses) : uses_(uses) {
    uses.hTag.set(this, {{u"unzip", &UnzipTag::unzip}});
}

bool UnzipTag::unzip(Table& hArg) {
    const QString url = requiredText(hArg, u"unzip", u"url");
    const bool join = argChk_Boolean(hArg, u"join", true);
    const auto download = std::make_shared<Download>();
    download->fn = getFn(url);
    download->hArg = hArg;
    download->hArg.remove(u"append");
    download->folder = uses_.gateway.nativePath(uses_.facts.cnv_path(kFolder));
    // The folder of this name will be deleted, so it must be a name and nothing more.
    const QString name = decodePercent(download->fn);
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.') || name.contains(QChar()))
        throw Raised(u"[unzip] url【%1】にファイル名がありません"_s.arg(url));

    uses_.tmp.set(download->state(), u"dl");
    uses_.tmp.remove(download->mes());
    const auto onProgress = [this, download](qint64 loaded, qint64 total) {
        uses_.tmp.set(download->mes(), progressText(loaded, total));
    };
    uses_.loop.host().fetch(
        QUrl(url), uses_.loop.callback(lifetime_.guard(onProgress)),
        uses_.loop.callback(lifetime_.guard(std::bind_front(&UnzipTag::arrived, this, download))));
    if (join)
        uses_.thread.join(download->ending);
    return join;
}

template <typename Work, typename Next>
void UnzipTag::proceed(const DownloadPtr& download, Work work, Next next) {
    uses_.loop.runInBackground(work, lifetime_.guard([=, this](auto outcome) {
        try {
            next(outcome.take());
        } catch (const std::exception& failure) {
            fail(*download, messageOf(failure));
        }
    }));
}

void UnzipTag::arrived(const DownloadPtr& download, const FetchResult& result) {
    if (result.failure)
        return fail(*download, *result.failure);
    uses_.tmp.set(download->state(), u"unzip");
    const auto open = [archive = result.bytes] {
        ZipListing listing = listZip(archive, kUnpackLimit);
        auto zip = std::make_shared<const ZipReader>(archive);
        if (zip->names().size() != qsizetype(listing.entries.size()))
            throw Error(damagedZipDirectory(), Error::Kind::Io);
        return std::pair(std::move(zip), std::move(listing));
    };
    proceed(download, open, [this, download, archive = result.bytes](auto opened) {
        download->archive = archive;
        plan(*download, std::move(opened.first), opened.second);
        unpackNext(download);
    });
}

void UnzipTag::plan(Download& download, std::shared_ptr<const ZipReader> zip,
                    const ZipListing& listing) {
    makeFolder(download.folder);
    const std::uint64_t needed = listing.total + std::uint64_t(download.archive.size());
    const std::optional<qint64> room = uses_.loop.host().freeSpace(download.folder);
    if (room && needed > std::uint64_t(std::max<qint64>(*room, 0)))
        throw Error(tooLargeToUnpack(needed, std::uint64_t(std::max<qint64>(*room, 0)),
                                     u"ディスクの空き"_s),
                    Error::Kind::Io);
    // Named like no folder that the download may leave, since the name is no entry's first step.
    const QString staging = download.folder + u"/."_s + decodePercent(download.fn) + u".part"_s;
    // Two downloads of one name would unpack into one folder, each over the other's work.
    if (!staging_.insert(staging).second)
        throw Error(u"同じ名前の書庫【%1】を展開中です"_s.arg(download.fn), Error::Kind::Io);
    download.staging = staging;
    QDir(download.staging).removeRecursively(); // what a run that was killed left
    const QDir folder(download.folder);
    const QStringList names = zip->names();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto target = pathInside(download.folder, u"./"_s + names[i]);
        if (!target || pathInside(download.staging, *target) ||
            *target == QDir::cleanPath(download.folder))
            continue;
        download.entriesLeft.push_back(
            {i, folder.relativeFilePath(*target), names[i].endsWith(u'/')});
    }
    download.zip = std::move(zip);
}

void UnzipTag::unpackNext(const DownloadPtr& download) {
    Download& d = *download;
    for (; !d.entriesLeft.empty() && d.entriesLeft.front().isFolder; d.entriesLeft.pop_front()) {
        makeFolder(d.staging + u'/' + d.entriesLeft.front().path);
        d.unpacked.insert(d.entriesLeft.front().path);
    }
    if (d.entriesLeft.empty())
        return finish(d);
    const Download::Entry entry = d.entriesLeft.front();
    const auto read = [zip = d.zip, begun = d.stream, index = entry.index] {
        auto stream = begun ? begun : std::make_shared<ZipEntryStream>(zip, index);
        QByteArray bytes = stream->next(kUnpackBlock);
        return std::pair(std::move(stream), std::move(bytes));
    };
    proceed(download, read, [this, download, entry](auto block) {
        Download& d = *download;
        const bool begun = bool(d.stream);
        // An empty entry still becomes a file.
        if (!block.second.isEmpty() || !begun)
            uses_.loop.host().writeFile(d.staging + u'/' + entry.path, block.second, begun);
        if (block.second.isEmpty()) {
            d.stream.reset();
            d.unpacked.insert(entry.path);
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
    uses_.gateway.saveBA(hArg, download.archive, file, file.endsWith(u'_'));
    QDir(download.folder + u'/' + decodePercent(download.fn)).removeRecursively();
    // The set's order puts a folder before what is in it.
    for (const QString& path : download.unpacked) {
        const QString from = download.staging + u'/' + path;
        const QString to = download.folder + u'/' + path;
        const bool isFolder = QFileInfo(from).isDir();
        makeFolder(isFolder ? to : QFileInfo(to).absolutePath());
        if (!isFolder)
            moveFile(from, to);
    }
    release(download);
    uses_.tmp.set(download.state(), u"complete");
    download.ending.reach();
}

void UnzipTag::release(Download& download) {
    if (download.staging.isEmpty())
        return;
    QDir(download.staging).removeRecursively();
    staging_.erase(std::exchange(download.staging, {}));
}

void UnzipTag::fail(Download& download, const QString& reason) {
    download.stream.reset();
    release(download);
    uses_.tmp.set(download.state(), u"err");
    uses_.tmp.set(download.mes(), u"ダウンロードに失敗しました[%1]"_s.arg(reason));
    download.ending.reach();
}

} // namespace kv
