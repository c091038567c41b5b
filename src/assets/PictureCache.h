#pragma once

// Lets everything that shows one file share one set of pixels. It keeps nothing for later: what is
// no longer shown anywhere is dropped at the next request.

#include "assets/Document.h"
#include "runtime/loop/FrameLoop.h"

#include <map>

namespace kv {

class PictureCache {
public:
    using Receiver = std::function<void(Outcome<Document>)>;

    explicit PictureCache(FrameLoop& loop) : loop_(loop) {}

    // `receiver` gets the document later, never from within this call. `load` is asked for it only
    // if it is neither in use nor already on its way.
    void request(const QString& identity, const std::function<void(Receiver)>& load,
                 Receiver receiver);
    // `picture` at `rate` times its size.
    QImage scaled(const QImage& picture, double rate);
    // The files may have changed.
    void forget() { entries_.clear(); }

private:
    struct Entry {
        std::optional<Document> document;
        QImage scaled;
        std::vector<Receiver> waiting;
    };

    void deliver(Entry& entry, const Outcome<Document>& outcome);

    FrameLoop& loop_;
    std::map<QString, std::shared_ptr<Entry>> entries_;
    Lifetime lifetime_;
};

} // namespace kv
