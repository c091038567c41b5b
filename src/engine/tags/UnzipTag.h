#pragma once

#include "runtime/loop/Lifetime.h"
#include "runtime/loop/PseudoThread.h"
#include "script/TagTable.h"

#include <set>

namespace kv {

class Gateway;
class ZipReader;
struct FetchResult;
struct RunFacts;
struct ZipListing;

// [unzip]: downloads an archive and unpacks it into the storage. The archive is judged by its own
// directory first, so that one whose entries share their data, or which would not fit on the disk,
// unpacks nothing. Entries are unpacked a block at a time into a folder of their own, and are
// moved into place only once every one of them has arrived whole: until then what an earlier
// download left stays as it was, and a failure leaves nothing of the new one behind.
class UnzipTag {
public:
    struct Uses {
        TagTable& hTag;
        Table& tmp;
        FrameLoop& loop;
        PseudoThread& thread;
        Gateway& gateway;
        const RunFacts& facts;
    };

    explicit UnzipTag(Uses uses);

private:
    struct Download;
    using DownloadPtr = std::shared_ptr<Download>;

    bool unzip(Table& hArg);
    void arrived(const DownloadPtr& download, const FetchResult& result);
    void plan(Download& download, std::shared_ptr<const ZipReader> zip, const ZipListing& listing);
    void unpackNext(const DownloadPtr& download);
    void finish(Download& download);
    // Removes the download's own folder, if it has one.
    void release(Download& download);
    // Runs `work` on a worker, then `next` with its result. A failure of either ends the download.
    template <typename Work, typename Next>
    void proceed(const DownloadPtr& download, Work work, Next next);
    void fail(Download& download, const QString& reason);

    Uses uses_;
    std::set<QString> staging_; // the folders that downloads are unpacking into now
    Lifetime lifetime_;
};

} // namespace kv
