#include "engine/tags/UnzipTag.h"

#include "assets/Gateway.h"
#include "core/Error.h"
#include "core/Files.h"
#include "core/Zip.h"
#include "runtime/loop/Host.h"
#include "script/Attributes.h"

#include <QDir>

namespace kv {

namespace {

const QString kFolder = u"app-storage:/unzip/"_s;

QString progressText(qint64 loaded, qint64 total) {
    return total > 0 ? QString::number(100.0 * loaded / total, 'f', 2) + u" %"_s
                     : QString::number(loaded / 1000) + u"KB"_s;
}

} // namespace

struct UnzipTag::Download {
    QString state() const { return u"const.kv.unzip.%1.state"_s.arg(fn); }
    QString mes() const { return u"const.kv.unzip.%1.mes"_s.arg(fn); }

    QString fn;
    Table hArg;
    QString folder; // native
    std::shared_ptr<const ZipReader> zip;
    QStringList entriesLeft;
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
        auto zip = std::make_shared<const ZipReader>(archive);
        for (const QString& name : zip->names())
            zip->read(name);
        return zip;
    };
    proceed(download, open,
            [this, download, archive = result.bytes](std::shared_ptr<const ZipReader> zip) {
                download->entriesLeft = zip->names();
                download->zip = std::move(zip);
                replaceOld(*download, archive);
                unpackNext(download);
            });
}

void UnzipTag::replaceOld(const Download& download, const QByteArray& archive) {
    Table hArg = download.hArg;
    const QString file = uses_.facts.cnv_path(kFolder + download.fn + u".zip"_s);
    uses_.gateway.saveBA(hArg, archive, file, file.endsWith(u'_'));
    QDir(download.folder + u'/' + decodePercent(download.fn)).removeRecursively();
}

void UnzipTag::unpackNext(const DownloadPtr& download) {
    while (!download->entriesLeft.isEmpty()) {
        const QString name = download->entriesLeft.takeFirst();
        const auto target = pathInside(download->folder, u"./"_s + name);
        if (!target)
            continue;
        if (!name.endsWith(u'/')) {
            return proceed(
                download, [name, zip = download->zip] { return zip->read(name); },
                [this, download, target](const QByteArray& bytes) {
                    uses_.loop.host().writeFile(*target, bytes, false);
                    unpackNext(download);
                });
        }
        if (!QDir().mkpath(*target))
            throw Error(u"%1 を作成できません"_s.arg(*target), Error::Kind::Io);
    }
    uses_.tmp.set(download->state(), u"complete");
    download->ending.reach();
}

void UnzipTag::fail(Download& download, const QString& reason) {
    uses_.tmp.set(download.state(), u"err");
    uses_.tmp.set(download.mes(), u"ダウンロードに失敗しました[%1]"_s.arg(reason));
    download.ending.reach();
}

} // namespace kv
