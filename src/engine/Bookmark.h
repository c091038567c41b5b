#pragma once

#include "core/Error.h"
#include "core/Table.h"

#include <optional>

namespace kv {

// The state of a game at one place. Nothing changes a bookmark once it is made, so the recorded
// place and any number of saves of it share one record.
class Bookmark {
public:
    // Takes a deep copy of `save`.
    Bookmark(const Table& save, Table pages, std::optional<List> ifStack);
    // Both fail with an Error for something that is no bookmark.
    explicit Bookmark(const Value& record);
    static Bookmark fromBytes(const QByteArray& bytes);
    // What reading a record that is no bookmark fails with.
    static Error damaged();

    // As the store holds it.
    Value record() const { return record_; }
    // As a file holds it, before it is enciphered.
    QByteArray toBytes() const;

    const Table& hSaveVal() const { return *record_->get(u"hSaveVal").asTable(); }
    const Table& hPages() const { return *record_->get(u"hPages").asTable(); }
    // Null in a bookmark that has none.
    ListPtr vctIfStk() const { return record_->get(u"vctIfStk").asList(); }

private:
    TablePtr record_;
};

} // namespace kv
