#pragma once

#include "runtime/loop/Lifetime.h"
#include "runtime/loop/PseudoThread.h"
#include "script/TagTable.h"

namespace kv {

class Gateway;
struct FetchResult;
struct RunFacts;

// [unzip]: downloads an archive and unpacks it into the storage. What an earlier download left
// there goes only once the new archive has arrived and every entry of it has proved readable.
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
    void replaceOld(const Download& download, const QByteArray& archive);
    void unpackNext(const DownloadPtr& download);
    // Runs `work` on a worker, then `next` with its result. A failure of either ends the download.
    template <typename Work, typename Next>
    void proceed(const DownloadPtr& download, Work work, Next next);
    void fail(Download& download, const QString& reason);

    Uses uses_;
    Lifetime lifetime_;
};

} // namespace kv
