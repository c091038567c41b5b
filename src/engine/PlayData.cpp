/*
 * Turns a player's data into a ZIP archive and back. Reading puts the entry named so.dat through
 * checkedStore and keeps the other entries as plain bytes.
 */
#include "engine/PlayData.h"

#include "core/Amf3.h"
#include "core/Error.h"
#include "core/Zip.h"
#include "engine/Bookmark.h"

namespace kv {

namespace {

const QString kStoreEntry = u"so.dat"_s;

// Throws unless all four tables are there, so later code can use them without a test for null.
TablePtr checkedStore(const Value& value) {
    TablePtr store = value.asTable();
    for (const Key member : {Key(u"save"), Key(u"sys"), Key(u"mark"), Key(u"kidoku")})
        if (!store || !store->get(member).asTable())
            throw Error(u"%1 に %2 がありません"_s.arg(kStoreEntry, member.view()),
                        Error::Kind::Type);
    // Built only so that the constructor looks at the entry; the object itself is dropped.
    for (const auto& entry : *store->get(u"mark").asTable())
        const Bookmark sound(entry.value);
    return store;
}

} // namespace

PlayData PlayData::fromArchive(const QByteArray& archive) {
    const ZipReader zip(archive);
    PlayData data;
    // One limit for the whole archive: each entry lowers what the next may unpack to, so many
    // middling entries cannot add up past it.
    qsizetype room = kDefaultUncompressLimit;
    for (const QString& name : zip.names()) {
        const QByteArray bytes = zip.read(name, room);
        room -= bytes.size();
        if (name == kStoreEntry)
            data.store = checkedStore(fromAmf3(bytes));
        else if (!name.endsWith(u'/'))
            data.files.emplace_back(name, bytes);
    }
    return data;
}

QByteArray PlayData::toArchive(const QDateTime& now) const {
    ZipWriter zip(now);
    zip.add(kStoreEntry, toAmf3(store));
    for (const auto& [name, bytes] : files)
        zip.add(name, bytes);
    return zip.finish();
}

} // namespace kv
