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

namespace kv {
namespace {

const QString kLayers[] = {u"base"_s, u"mes"_s, u"mov"_s, u",sort"_s};

std::unique_ptr<Game> savedGame() {
    return startStand(
        uR"([lay layer=base fn=dot face=dot visible=true rotation=10][button pic=dot label=*a page=fore]
[lay layer=mes b_pic=dot b_alpha=1 layout='fontSize="9"'][link label=*a]漢《かん》[endlink][graph pic=dot][tcy t=12]
[record_place][save place=1][s])"_s);
}

const FuzzTarget amf3(
    "amf3",
    [] {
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
        const Table pages{{kLayers[input[0] & 3], compress(input.sliced(1))}};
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
        if (!input.startsWith("PK")) {
            ZipWriter zip;
            zip.add(u"config.kvprj"_s, "<config/>");
            zip.add(u"cf.dat"_s, enciphered(host, input, 512));
            zip.add(u"so.dat"_s, input);
            zip.add(u"0"_s, "entry");
            bytes = zip.finish();
        }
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
        const ZipRecord run = zipRecord("dlc/b", "shared");
        return QByteArrayList{zip.finish(), withDirectory(localEntry(run), {{run, 0}, {run, 0}})};
    },
    [](const QByteArray& input) {
        constexpr std::uint64_t kLimit = 64 << 20;
        constexpr qsizetype kBlock = 64 << 10;
        listZip(input, kLimit);
        const auto zip = std::make_shared<const ZipReader>(input);
        for (qsizetype i = 0; i < zip->names().size(); ++i)
            for (ZipEntryStream stream(zip, i); !stream.next(kBlock).isEmpty();) {
            }
    });

} // namespace
} // namespace kv
