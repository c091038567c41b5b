/*
 * Serves a game from one archive. `loadConfig` reads the configuration, `setSearchPath` deciphers
 * the catalogue and enters its files in the search table, and `reader` later turns one of those
 * "pack:/" paths into a function that fetches the bytes. So `setSearchPath` has to run before
 * `reader` can find anything. The catalogue links a path to a number, and the archive's entry
 * names link that number to the data.
 */
#include "assets/UnPacker.h"

#include "assets/SearchTable.h"
#include "core/Amf3.h"
#include "core/Error.h"
#include "core/Zip.h"

namespace kv {

namespace {

constexpr QStringView kConfigEntry = u"config.kvprj";
constexpr QStringView kCatalogueEntry = u"cf.dat";
constexpr std::uint32_t kCatalogueEnciphered = 512;

// Under a wrong key a catalogue may well read as some value, so its shape is checked too.
std::vector<TablePtr> recordsOf(const QByteArray& bytes) {
    const Value catalogue = fromAmf3(bytes);
    const ListPtr list = catalogue.asList();
    // The records may sit in a list, among a list's named members or in a plain table; all of
    // these are gathered. An item that is not a table becomes a null record and fails the check
    // below.
    const TablePtr numbered = list ? list->named : catalogue.asTable();
    std::vector<TablePtr> records;
    if (list)
        for (const Value& item : list->items)
            records.push_back(item.asTable());
    if (numbered)
        for (const Table::Entry& entry : *numbered)
            records.push_back(entry.value.asTable());
    const auto isRecord = [](const TablePtr& record) { return record && record->has(u"fn"); };
    if ((!list && !numbered) || !std::ranges::all_of(records, isRecord))
        throw Error(u"ファイルの一覧ではありません"_s);
    return records;
}

} // namespace

UnPacker::UnPacker(QString path, const QString& nativePath, const CriptRC4& cipher)
    : path_(std::move(path)), cipher_(cipher) {
    try {
        archive_ = std::make_shared<ZipReader>(nativePath);
    } catch (const Error& error) {
        fail(error.message());
    }
}

void UnPacker::fail(const QString& reason) const {
    throw Raised(u"【Pack】【%1】を読み込めません。%2"_s.arg(decodePercent(path_), reason));
}

Config UnPacker::loadConfig() const {
    if (!archive_->has(kConfigEntry.toString()))
        throw Raised(u"【Pack】config.kvprjが含まれていません"_s);
    try {
        Config config = Config::parse(archive_->read(kConfigEntry.toString()),
                                      path_ + u'/' + kConfigEntry.toString());
        config.pack = path_;
        return config;
    } catch (const Error& error) {
        fail(error.message());
    }
}

void UnPacker::setSearchPath(SearchTable& table) {
    hCode2Entry.clear();
    for (const QString& name : archive_->names())
        if (const double code = textToNumber(name); code == toInt32(code))
            hCode2Entry.insert(toInt32(code), name);

    std::vector<TablePtr> records;
    try {
        records = recordsOf(
            cipher_.cript(archive_->read(kCatalogueEntry.toString()), kCatalogueEnciphered));
    } catch (const Error& error) {
        fail(u"cf.datが壊れているか、暗号鍵が違います（%1）"_s.arg(error.message()));
    }
    for (const TablePtr& record : records) {
        const QString fn = record->text(u"fn"), ext = record->text(u"ext");
        // The same string is the path in the search table and the key in `hFn2Info`, so `reader`
        // must be given it unchanged.
        const QString path = u"pack:/%1.%2"_s.arg(fn, ext);
        table.add(fn, ext, path);
        hFn2Info.insert(path, {record->get(u"idx").toInt32(), record->get(u"clen").toUint32()});
    }
}

std::function<QByteArray()> UnPacker::reader(const QString& packPath) const {
    const auto record = hFn2Info.constFind(packPath);
    // A file can be listed without its numbered entry being in the archive. That is reported here,
    // before any reading is handed to another thread.
    if (record == hFn2Info.cend() || !hCode2Entry.contains(record->idx))
        throw Error(u"【Pack】%1の中身が含まれていません"_s.arg(packPath), Error::Kind::Io);
    // Captures no `this`: the archive is shared and the rest is copied, so the function does not
    // depend on this object's lifetime.
    return [archive = archive_, cipher = cipher_, entry = hCode2Entry[record->idx],
            clen = record->clen] { return cipher.cript(archive->read(entry), clen); };
}

} // namespace kv
