/*
 * Builds a bookmark's shared record from live state or from a stored value, and turns it into
 * compressed AMF3 bytes and back.
 */
#include "engine/Bookmark.h"

#include "core/Amf3.h"
#include "core/Compression.h"

namespace kv {

namespace {

constexpr qsizetype kLargestBookmark = 256 << 20;

} // namespace

Bookmark::Bookmark(const Table& save, Table pages, std::optional<List> ifStack)
    : record_(std::make_shared<Table>()) {
    record_->set(u"hSaveVal", clone(save));
    record_->set(u"hPages", std::move(pages));
    if (ifStack)
        record_->set(u"vctIfStk", std::move(*ifStack));
}

Bookmark::Bookmark(const Value& record) : record_(record.asTable()) {
    // The accessors in the header dereference both tables without a test, so this check must stay.
    // The if stack is optional and is not looked at.
    if (!record_ || !record_->get(u"hSaveVal").asTable() || !record_->get(u"hPages").asTable())
        throw damaged();
}

Error Bookmark::damaged() {
    return Error(u"しおりの記録が壊れています"_s, Error::Kind::Type);
}

Bookmark Bookmark::fromBytes(const QByteArray& bytes) {
    return Bookmark(fromAmf3(uncompress(bytes, Compression::Zlib, kLargestBookmark)));
}

QByteArray Bookmark::toBytes() const {
    return compress(toAmf3(record_));
}

} // namespace kv
