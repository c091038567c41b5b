/*
 * Attacks what is read back from disk or the network: AMF3 values, bookmarks, layer records,
 * packs, play data and downloaded archives. Seeds come from a game that has just saved, or are
 * archives put together by hand. Where a format is compressed or enciphered, an attack can take
 * the plain form and wrap it itself, so that a changed byte reaches the parser behind. The last
 * target also compares the files that [unzip] leaves with the directory of the archive, and throws
 * when they differ.
 */
#include "Fuzz.h"
#include "assets/LoadMng.h"
#include "assets/UnPacker.h"
#include "core/Amf3.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Zip.h"
#include "core/ZipDirectory.h"
#include "engine/Components.h"
#include "engine/PlayData.h"
#include "support/Packing.h"

#include <QDirIterator>

#include <zlib.h>

#include <stdexcept>

namespace kv {
namespace {

// Indexed by the low two bits of a choice, in seeds and attack alike, so the order is part of the
// input format: 6 is "mov", with bit 2 asking for text.
const QString kLayers[] = {u"base"_s, u"mes"_s, u"mov"_s, u",sort"_s};

// Fills the layers with varied content, such as a turned picture, a button, styled text and a
// link, before [save place=1] makes the bookmark "1" that a seed is taken from.
std::unique_ptr<Game> savedGame() {
    return startStand(
        uR"([lay layer=base fn=dot face=dot visible=true rotation=10][button pic=dot label=*a page=fore]
[lay layer=mes b_pic=dot b_alpha=1 layout='fontSize="9"'][link label=*a]漢《かん》[endlink][graph pic=dot][tcy t=12]
[record_place][save place=1][s])"_s);
}

const FuzzTarget amf3(
    "amf3",
    [] {
        // Stands in the list twice, with the same date and XML objects behind it, which AMF3 can
        // write the second time as references.
        const Value shared =
            Table{{u"date", std::make_shared<Date>(1)}, {u"xml", std::make_shared<Xml>(u"<a/>"_s)}};
        return QByteArrayList{toAmf3(List{{shared, shared, 1.5, -3, u"text", QByteArray("bytes"),
                                           List{{1}, List::Kind::IntVector}}}),
                              toAmf3(savedGame()->components().store.data())};
    },
    [](const QByteArray& input) {
        const Value value = fromAmf3(input);
        toAmf3(clone(value));
        value.toString();
        stringifyJson(value);
    });

// A bookmark before it is compressed.
const FuzzTarget bookmark(
    "bookmark",
    [] { return QByteArrayList{toAmf3(savedGame()->components().store.mark.get(u"1"))}; },
    [](const QByteArray& input) {
        const Bookmark sound(fromAmf3(input));
        const auto game = startStand(u"[save place=1][waitclick][load place=1]"_s);
        // [save] has run by now and the script waits, so this replaces the mark that it made. The
        // click then lets [load] read the replacement.
        game->components().store.mark.set(u"1", sound.record());
        game->host.window().click();
        game->host.frames(6);
    });

// One byte that chooses the layer and whether the record holds text, then the record uncompressed.
const FuzzTarget layers(
    "layers",
    [] {
        const auto game = savedGame();
        QByteArrayList records;
        for (char choice = 0; choice < 8; ++choice) {
            Table pages;
            game->components().textLayers->textContext().chgModeRecordTxt(choice & 4);
            game->components().trans->recordAMF({}, pages);
            records += choice + uncompress(*pages.get(kLayers[choice & 3]).asBytes());
        }
        return records;
    },
    [](const QByteArray& input) {
        if (input.isEmpty())
            return;
        Game& game = sharedStand();
        Components& engine = game.components();
        // The choice byte is cut off and the rest compressed again, since a page holds its record
        // compressed; the seeds were made the opposite way.
        const Table pages{{kLayers[input[0] & 3], compress(input.sliced(1))}};
        // Set for each input, because the game is shared and would keep the mode of the last one.
        engine.textLayers->textContext().chgModeRecordTxt(input[0] & 4);
        engine.trans->checkAMF(pages);
        LoadMng group(engine.gateway);
        engine.trans->playbackAMF(group, pages);
        group.start();
        game.host.frames(2);
    });

// A pack or play data; or, when it is no archive, the catalogue of one and the store of the other.
const FuzzTarget archive(
    "archive",
    [] {
        const auto game = savedGame();
        const Table store = game->components().store.data();
        return QByteArrayList{
            makePack(game->host, "<config><search><path dir='a'/></search></config>",
                     {{u"main.kv"_s, "[s]", 2}}),
            PlayData{std::make_shared<Table>(store), {{u"a/b"_s, "c"}}}.toArchive({}),
            toAmf3(store),
            toAmf3(List{{Table{{u"fn", u"main"}, {u"ext", u"kv"}, {u"idx", 0}, {u"clen", 1}}}})};
    },
    [](const QByteArray& input) {
        const TestHost& host = sharedStand().host;
        QByteArray bytes = input;
        // Other input becomes both cf.dat, enciphered, and so.dat, so that one archive serves
        // whichever reader comes next.
        if (!input.startsWith("PK")) {
            ZipWriter zip;
            zip.add(u"config.kvprj"_s, "<config/>");
            zip.add(u"cf.dat"_s, enciphered(host, input, 512));
            zip.add(u"so.dat"_s, input);
            zip.add(u"0"_s, "entry");
            bytes = zip.finish();
        }
        // Odd lengths are read as play data and even ones as a pack, so one added byte sends the
        // same input the other way.
        if (input.size() % 2) {
            PlayData::fromArchive(bytes);
            return;
        }
        UnPacker pack(u"pack"_s, host.addFile(u"pack.kvbc"_s, bytes),
                      CriptRC4(host.facts().assetKey));
        pack.loadConfig();
        const RunFacts facts;
        SearchTable table(facts, host.folders());
        pack.setSearchPath(table);
        pack.reader(table.searchPath(u"main"_s, EXT_URLLOADER))();
    });

// A downloaded archive, judged by its directory and then read entry by entry as [unzip] reads it.
const FuzzTarget download(
    "download",
    [] {
        ZipWriter zip;
        zip.add(u"dlc/"_s, {});
        zip.add(u"dlc/a"_s, "entry");
        // One local entry that the directory lists twice, both times at offset 0.
        const ZipRecord run = zipRecord("dlc/b", "shared");
        return QByteArrayList{zip.finish(), withDirectory(localEntry(run), {{run, 0}, {run, 0}})};
    },
    [](const QByteArray& input) {
        constexpr std::uint64_t kLimit = 64 << 20;
        constexpr qsizetype kBlock = 64 << 10;
        const ZipListing listing = listZip(input, kLimit);
        const auto archive = std::make_shared<const QByteArray>(input);
        for (const ZipListing::Entry& entry : listing.entries)
            for (ZipEntryStream stream(archive, entry); !stream.next(kBlock).isEmpty();) {
            }
    });

// What [unzip] leaves of a downloaded archive, against the directory that was judged: exactly the
// files that it lists, each of its listed size and checksum, and the archive; or, refused, nothing.
const FuzzTarget unzip(
    "unzip",
    [] {
        const ZipRecord large = zipRecord("dlc/large", QByteArray(1 << 16, 'l'));
        const ZipRecord small = zipRecord("dlc/small", "small", 0);
        const QByteArray body = localEntry(large) + localEntry(small);
        const QByteArray listsLarge = zipListing({{large, 0}});
        // Two directories, each with its own end record, over the same two entries: the first
        // lists only large, the second only small. What is judged and what is unpacked must come
        // from the same one.
        QByteArray twoEnds =
            body + listsLarge +
            zipEnd(1, std::uint32_t(listsLarge.size()), std::uint32_t(body.size()));
        const QByteArray listsSmall =
            zipListing({{small, std::uint32_t(localEntry(large).size())}});
        // The sum is worked out before anything is appended, so twoEnds.size() is still the offset
        // at which this second directory begins.
        twoEnds +=
            listsSmall + zipEnd(1, std::uint32_t(listsSmall.size()), std::uint32_t(twoEnds.size()));
        return QByteArrayList{
            zipOf({{u"dlc/"_s, {}}, {u"dlc/a"_s, "entry"}, {u"dlc/b/c"_s, {}}, {u"x"_s, "x"}}),
            twoEnds};
    },
    [](const QByteArray& input) {
        // 4 GiB is 2 to the 32nd, which needs the 64-bit type before the shift.
        constexpr std::uint64_t kLimit = std::uint64_t(4) << 30;
        const QString url = u"http://127.0.0.1/dlc.zip"_s;
        Game& game = sharedStand();
        const QString storage = game.host.folders().storage;
        const QString root = storage + u"/unzip"_s;
        // What an earlier input left in the shared game's folder would count as a finding.
        QDir(root).removeRecursively();
        game.host.web[url] = input;
        game.components().hTag.call(u"unzip", {{u"url", url}, {u"join", false}});
        const auto state = [&] { return game.value(u"const.kv.unzip.dlc.state"_s).toString(); };
        game.host.advanceUntil([&] { return state() == u"complete" || state() == u"err"; });
        const auto finding = [&](const QString& what) {
            // Not a Failure, so FuzzTarget::run() lets it through.
            throw std::logic_error(u"[unzip] ended %1, but %2"_s.arg(state(), what).toStdString());
        };

        // Stays empty after "err", when any file at all is one too many.
        std::map<QString, ZipListing::Entry> listed; // by path within the folder; the last wins
        if (state() == u"complete") {
            for (const ZipListing::Entry& entry : listZip(input, kLimit).entries) {
                // The "./" keeps a name such as /x from being an absolute path. Left out are names
                // that lead outside the folder, the folder itself, directories, and whatever would
                // take the place of dlc.zip. Of the first seed's four entries, dlc/ is dropped and
                // three stay.
                const auto target = pathInside(root, u"./"_s + entry.name);
                const QString path = target ? QDir(root).relativeFilePath(*target) : QString();
                if (target && *target != root && !entry.name.endsWith(u'/') && path != u"dlc.zip" &&
                    !path.startsWith(u"dlc.zip/"))
                    listed.insert_or_assign(path, entry);
            }
            if (readFile(root + u"/dlc.zip"_s) != input)
                finding(u"its archive is not the one downloaded"_s);
        }
        // Searches all of storage and not just the unzip folder: a file that landed beside it gets
        // a path such as ../x, which cannot be in the list.
        for (QDirIterator it(storage, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString file = it.next();
            const QString path = QDir(root).relativeFilePath(file);
            if (path == u"dlc.zip" && state() == u"complete")
                continue;
            const auto found = listed.find(path);
            if (found == listed.end())
                finding(u"left %1, which was not listed"_s.arg(file));
            const QByteArray bytes = readFile(file);
            const auto crc = std::uint32_t(
                crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
            if (std::uint64_t(bytes.size()) != found->second.size || crc != found->second.crc)
                finding(u"%1 is not what was listed"_s.arg(path));
            // What was found is struck off, so that the rest is what is missing.
            listed.erase(found);
        }
        if (!listed.empty())
            finding(u"%1 is missing"_s.arg(listed.begin()->first));
    });

} // namespace
} // namespace kv
