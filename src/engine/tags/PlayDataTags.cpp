#include "engine/tags/PlayDataTags.h"

#include "assets/Gateway.h"
#include "assets/Locations.h"
#include "core/Files.h"
#include "core/Trace.h"
#include "engine/Bookshelf.h"
#include "engine/Dates.h"
#include "engine/Diagnostics.h"
#include "engine/PlayData.h"
#include "engine/PlayDataPlaces.h"
#include "engine/ReadMarks.h"
#include "engine/Store.h"

#include <QDir>

namespace kv {

namespace {

constexpr Key kChoseFile = u"const.kv.dlgUserOK";

} // namespace

PlayDataTags::PlayDataTags(Uses uses) : uses_(std::move(uses)) {
    uses_.hTag.set(this,
                   {{u"export", &PlayDataTags::export_}, {u"import", &PlayDataTags::import_}});
}

bool PlayDataTags::export_(Table& hArg) {
    uses_.marks.saveKidoku();
    PlayData data{std::make_shared<Table>(uses_.store.data())};
    for (const QString& item : hArg.text(u"path").split(u',', Qt::SkipEmptyParts))
        addFiles(data, item);

    const QDateTime now = uses_.loop.host().localTime();
    Table plainly;
    uses_.gateway.saveBA(plainly, data.toArchive(now),
                         u"%1_%2.kvd"_s.arg(uses_.applicationName, archiveDate(now)));
    return false;
}

void PlayDataTags::addFiles(PlayData& data, const QString& item) const {
    const bool isNative = item.startsWith(u'/');
    if (!isNative && !item.contains(u":/"))
        throw Error(u"path【%1】が絶対パスでもURLでもありません"_s.arg(item),
                    Error::Kind::Argument);
    if (!item.endsWith(u"/*")) {
        data.files.emplace_back(item, readFile(uses_.gateway.nativePath(item)));
        return;
    }
    const QString folder = item.chopped(1);
    const QString url = isNative ? u"file://"_s + escapePath(folder) : folder;
    for (const QFileInfo& file : QDir(uses_.gateway.nativePath(folder)).entryInfoList(QDir::Files))
        data.files.emplace_back(url + escapePath(file.fileName()), readFile(file.filePath()));
}

bool PlayDataTags::import_(Table&) {
    uses_.tmp.set(kChoseFile, false);
    const auto done = std::make_shared<Ending>();
    const auto onChoice = [this, done](const std::optional<QString>& path) {
        uses_.tmp.set(kChoseFile, path.has_value());
        path ? read(*path, done) : done->reach();
    };
    try {
        uses_.loop.host().chooseFile(
            {FileDialog::Mode::Open, {}, u"Kestovar PlayData"_s, u"*.kvd;*.zip"_s},
            uses_.loop.callback(lifetime_.guard(onChoice)));
    } catch (const Error& failure) {
        throw Raised(u"[import] Failed:"_s + failure.message());
    }
    uses_.thread.join(*done);
    return true;
}

void PlayDataTags::read(const QString& path, const std::shared_ptr<Ending>& done) {
    const auto onRead = [this, done](Outcome<PlayData> outcome) {
        try {
            apply(outcome.take());
        } catch (const std::exception& failure) {
            // A wrong file is the player's slip, not the script's, so the game goes on.
            uses_.diagnostics.reportScriptErr(
                u"[import]例外 mes=%1(%2)"_s.arg(messageOf(failure), kindOf(failure)));
        }
        done->reach();
    };
    uses_.loop.runInBackground([path] { return PlayData::fromArchive(readFile(path)); },
                               lifetime_.guard(onRead));
}

void PlayDataTags::apply(const PlayData& data) {
    uses_.store.commit([&] {
        PlayDataPlaces places(uses_.loop.host().folders());
        for (const auto& [name, bytes] : data.files)
            if (const auto place = placeOf(name, places))
                uses_.store.writeFileWithCommit(uses_.loop.host(), *place, bytes);
        if (data.store) {
            holdImportedBookmarks(*data.store->get(u"sys").asTable());
            uses_.store.setData(*data.store);
        }
    });
    if (data.store)
        uses_.marks.reload();
}

// Asked only when the entry is about to be written, so that it sees what the entries before it
// have made. Nothing, and a word to the player, for an entry that may not be written.
std::optional<QString> PlayDataTags::placeOf(const QString& entryName,
                                             PlayDataPlaces& places) const {
    try {
        return places.placeOf(uses_.gateway.nativePath(entryName));
    } catch (const Raised& refusal) {
        uses_.diagnostics.myTrace(u"[import] %1 は書き込みません。%2"_s.arg(
                                      u"【"_s + outsiderLine(entryName) + u'】', refusal.message()),
                                  TraceLevel::Warning);
        return std::nullopt;
    }
}

} // namespace kv
