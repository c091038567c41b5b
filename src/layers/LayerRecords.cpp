/*
 * Turns the layers' pages and the stage order into compressed byte records, and restores both from
 * them. Recording writes an entry for each listed layer, then one entry that gives each page and
 * module its child index. Checking and playback both take the pages first and the order second,
 * and both decode the order with readPlaces. Playback changes pages as it goes, so damage has to
 * be found by the check beforehand.
 */
#include "layers/LayerRecords.h"

#include "core/Amf3.h"
#include "core/Compression.h"
#include "core/Error.h"
#include "runtime/display/Stage.h"

#include <algorithm>

namespace kv {
namespace {

// add_lay refuses names with a comma, so a layer's own record cannot land under this key.
constexpr Key kStackingKey = u",sort";
// Far above any real page, and far below what would exhaust the memory.
constexpr qsizetype kLargestRecord = 64 << 20;

struct Place {
    DisplayObject* object;
    int index;
};

[[noreturn]] void failDamaged(const QString& what) {
    throw Error(u"レイヤーの記録が壊れています（%1）"_s.arg(what), Error::Kind::Type);
}

// Empty bytes skip the decompressor and give an empty reader, which MovLayer, for one, plays back
// as a cleared page.
QByteArray unpack(const Value& stored) {
    const QByteArray* bytes = stored.asBytes();
    if (!bytes)
        failDamaged(u"バイト列ではありません"_s);
    return bytes->isEmpty() ? QByteArray() : uncompress(*bytes, Compression::Zlib, kLargestRecord);
}

Value stackingRecord(const LayerStack& stack) {
    const Stage& stage = stack.context().stage;
    List entries;
    stack.foreachLayAndPlg([&](const StackEntry& entry) {
        if (entry.plugin) {
            entries.items.push_back(Table{{u"cls", u"plg"},
                                          {u"name", entry.name},
                                          {u"idx", stage.childIndex(*entry.plugin)}});
            return;
        }
        // A transition can leave the two pages apart, so each has its own index. For a single-page
        // layer both entries name the same object.
        for (const Side side : {Side::Fore, Side::Back}) {
            entries.items.push_back(
                Table{{u"cls", u"pg"},
                      {u"name", entry.name},
                      {u"page", sideName(side)},
                      {u"idx", stage.childIndex(entry.layer->page(side).object())}});
        }
    });
    return entries;
}

// Null for a module that is no longer loaded.
DisplayObject* objectOf(const LayerStack& stack, Table& entry) {
    const QString name = entry.text(u"name");
    if (entry.text(u"cls") == u"plg") {
        const PluginTable& plugins = stack.context().hPlugin;
        const auto found = plugins.find(name);
        return found == plugins.end() ? nullptr : found->second.get();
    }
    const Pages* layer = stack.find(name);
    if (!layer)
        throw Raised(u"[load] レイヤ%1 が無い状況で、そのレイヤを復元しようとしました"_s.arg(name));
    return &layer->getPage(entry).object();
}

// Bottom to top.
std::vector<Place> readPlaces(const LayerStack& stack, const Table& records) {
    const Value* stored = records.find(kStackingKey);
    if (!stored)
        return {};
    const ListPtr entries = fromAmf3(unpack(*stored)).asList();
    if (!entries)
        failDamaged(u"重なり順が配列ではありません"_s);

    std::vector<Place> places;
    for (const Value& item : entries->items) {
        const TablePtr entry = item.asTable();
        // Written as a negated >= so that NaN is refused along with negative numbers.
        if (!entry || !(entry->get(u"idx").toNumber() >= 0))
            failDamaged(u"重なり順に位置がありません"_s);
        // Capped while still a double, because converting a number beyond the range of int is
        // undefined.
        const double index = std::min<double>(entry->get(u"idx").toNumber(), INT_MAX);
        if (DisplayObject* object = objectOf(stack, *entry))
            places.push_back({object, int(index)});
    }
    // Lowest first, so that with indexes free of gaps each object comes from above those already
    // settled and does not shift them. Stage A B C with records C 0, B 1, A 2 becomes C A B, then
    // C B A.
    std::ranges::stable_sort(places, {}, &Place::index);
    return places;
}

} // namespace

void recordLayers(const LayerStack& stack, const Table& hArg, Table& records) {
    stack.foreachLayers(hArg, [&](const Pages& layer) {
        ByteWriter out;
        layer.recordAMF(out);
        records.set(layer.name(), compress(out.bytes()));
    });
    records.set(kStackingKey, compress(toAmf3(stackingRecord(stack))));
}

void checkLayerRecords(const LayerStack& stack, const Table& records) {
    for (const Pages* layer : stack.all()) {
        if (const Value* stored = records.find(layer->name())) {
            ByteReader in(unpack(*stored));
            layer->checkAMF(in);
        }
    }
    // Called only for the errors it throws, such as an entry for a layer that does not exist.
    readPlaces(stack, records);
}

void playbackLayers(LayerStack& stack, LoadMng& group, const Table& records) {
    for (Pages* layer : stack.all()) {
        if (const Value* stored = records.find(layer->name())) {
            ByteReader in(unpack(*stored));
            layer->playbackAMF(in, group);
            // A record made during a transition has every fore page hidden.
            layer->showFore();
        }
    }

    Stage& stage = stack.context().stage;
    // An index past the end means the top: 12 on a stage of 9 children becomes 8.
    for (const Place& place : readPlaces(stack, records))
        stage.setChildIndex(*place.object, std::min(place.index, stage.numChildren() - 1));
    stack.rebuildLayerRankInfo();
}

} // namespace kv
