#pragma once

#include "runtime/loop/Lifetime.h"
#include "runtime/loop/PseudoThread.h"
#include "script/TagTable.h"

#include <map>

namespace kv {

class Gateway;
struct FetchResult;
struct RunFacts;
struct ZipListing;

// [unzip]: downloads an archive and unpacks it into the storage. The archive is judged by its own
// directory first, so that one whose entries share their data, or which would not fit on the disk,
// unpacks nothing; and what is unpacked is exactly what that directory lists, each entry read from
// the bytes it names. Entries are unpacked a block at a time into a staging folder outside the
// storage's downloads, and go into place, with the archive, only once every one of them has arrived
// whole: until then what an earlier download left stays as it was, and a failure or a kill leaves
// nothing of the new one behind. The last [unzip] of a name is the one whose state is shown: it
// takes over from one of that name still under way, which then installs nothing.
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

    // Finishes or clears what a run before this one left half done.
    explicit UnzipTag(Uses uses);
    ~UnzipTag();

private:
    struct Download;
    using DownloadPtr = std::shared_ptr<Download>;

    bool unzip(Table& hArg);
    void arrived(const DownloadPtr& download, const FetchResult& result);
    void plan(Download& download, const ZipListing& listing);
    void unpackNext(const DownloadPtr& download);
    void finish(Download& download);
    // Whether this is still the last [unzip] of its name, whose state is shown.
    bool isCurrent(const Download& download) const;
    // Gives back what the download holds: its staging folder and the room granted to it.
    void release(Download& download);
    // Runs `work` on a worker, then `next` with its result. A failure of either ends the download.
    template <typename Work, typename Next>
    void proceed(const DownloadPtr& download, Work work, Next next);
    void fail(Download& download, const QString& reason);

    Uses uses_;
    std::map<QString, DownloadPtr> current_; // by name, the downloads under way
    std::uint64_t granted_ = 0;              // room promised to them and not yet written
    Lifetime lifetime_;
};

} // namespace kv
