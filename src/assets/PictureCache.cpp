/*
 * Lets requests for the same file share one document. `request` queues receivers per identity and
 * starts one load for those waiting together; `deliver` stores the outcome and answers them all.
 * `scaled` keeps a resized copy in the same entry, and a copy still held elsewhere keeps that
 * entry from being dropped.
 */
#include "assets/PictureCache.h"

#include "runtime/display/PictureDecoder.h"

namespace kv {

void PictureCache::request(const QString& identity, const std::function<void(Receiver)>& load,
                           Receiver receiver) {
    std::erase_if(entries_, [&](const auto& item) {
        const Entry& entry = *item.second;
        const bool shown = (entry.document && entry.document->isInUse()) ||
                           (!entry.scaled.isNull() && !entry.scaled.isDetached());
        return item.first != identity && entry.waiting.empty() && !shown;
    });

    std::shared_ptr<Entry>& entry = entries_[identity];
    if (!entry)
        entry = std::make_shared<Entry>();
    entry->waiting.push_back(std::move(receiver));
    // A longer queue means that a load or a posted delivery is already under way, and will answer
    // this receiver too.
    if (entry->waiting.size() > 1)
        return;
    if (entry->document)
        loop_.post(lifetime_.guard([this, entry] { deliver(*entry, {entry->document}); }));
    else
        load(lifetime_.guard(
            [this, entry](const Outcome<Document>& outcome) { deliver(*entry, outcome); }));
}

void PictureCache::deliver(Entry& entry, const Outcome<Document>& outcome) {
    entry.document = outcome.value;
    // The queue is emptied first, so a receiver that asks again starts a new round instead of
    // changing the list being walked.
    for (const Receiver& receiver : std::exchange(entry.waiting, {}))
        receiver(outcome);
}

QImage PictureCache::scaled(const QImage& picture, double rate) {
    const double width = picture.width() * rate, height = picture.height() * rate;
    checkPictureSize(width, height);
    // A side never falls to zero: 3 pixels at a rate of 0.1 give 0.3, cut to 0 and raised to 1.
    const QSize size(std::max(1, int(width)), std::max(1, int(height)));
    const auto known = std::ranges::find_if(entries_, [&](const auto& item) {
        return item.second->document &&
               item.second->document->picture.cacheKey() == picture.cacheKey();
    });
    QImage unshared;
    QImage& result = known == entries_.end() ? unshared : known->second->scaled;
    if (result.size() != size)
        result = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return result;
}

} // namespace kv
