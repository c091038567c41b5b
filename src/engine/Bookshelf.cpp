/*
 * Keeps bookmarks by place, in the store or in files, and records in the sys scope which places
 * exist, which are files and when they were updated. Writing and erasing change the store and the
 * catalogue inside one commit, and delete an old file only afterwards. Reading follows the file
 * flag to choose its source. All file bookmarks share one folder variable, and while the imported
 * flag is set their paths must first pass PlayDataPlaces.
 */
#include "engine/Bookshelf.h"

#include "assets/Gateway.h"
#include "core/Files.h"
#include "engine/PlayDataPlaces.h"
#include "engine/Store.h"
#include "runtime/loop/Host.h"

#include <QFileInfo>

namespace kv {

namespace {

constexpr Key kFolderVariable = u"const.kv.bookmark.path";
// True while the folder and the marks of bookmark files are those of imported play data.
constexpr Key kImportedVariable = u"const.kv.imported.bookmark.path";

// Place 3 with `.isfile` gives `const.kv.bookmark.3.isfile`. Both arguments go into one arg call,
// so a `%2` inside a place is not replaced.
QString variable(const QString& place, QStringView detail = {}) {
    return u"const.kv.bookmark.%1%2"_s.arg(place, detail);
}

void deleteFile(const QString& path) {
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace

void holdImportedBookmarks(Table& sys) {
    sys.set(kImportedVariable, true);
}

bool Bookshelf::has(const QString& place) const {
    return sys_.get(variable(place)) == Value(true);
}

std::optional<Bookmark> Bookshelf::read(const QString& place) const {
    if (const QString file = fileOf(place); !file.isEmpty())
        return Bookmark::fromBytes(gateway_.loadBA(file, true));
    // Tested before the lookup, so that a damaged record fails instead of passing for an absent
    // one.
    if (store_.isDamaged(Store::Member::mark, place))
        throw Bookmark::damaged();
    const Value& record = store_.mark.get(place);
    return record.isNullish() ? std::nullopt : std::optional(Bookmark(record));
}

void Bookshelf::write(const QString& place, const Bookmark& bookmark, QString folder, Table hArg,
                      bool stamps) {
    // The place `path` would give the name of the folder variable itself, and listing it would
    // overwrite the folder with true.
    if (variable(place) == kFolderVariable.view())
        throw Raised(u"place【%1】は使用できません"_s.arg(place));
    if (folder.isEmpty() || !facts_.isAIR) {
        // Has to be asked before the commit, because list() clears the file flag that the answer
        // depends on.
        const QString replaced = removableFileOf(place);
        store_.commit([&] {
            store_.mark.set(place, bookmark.record());
            list(place, false, stamps);
        });
        return deleteFile(replaced);
    }

    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString file = fileIn(folder, place);
    hArg.remove(u"append");
    // The catalogue changes only in this callback, once the path is known. It captures copies, so
    // it does not need the arguments of write() to be alive.
    gateway_.saveBA(hArg, bookmark.toBytes(), file, true, [=, this](const QString& chosen) {
        // Under another name it is a copy for the player to keep, which [load] could never find.
        const QString name = u"%1.sd"_s.arg(place);
        if (!chosen.endsWith(u'/' + name) && chosen != file)
            return;
        store_.commit([&] {
            // For place 5, a choice of `/saves/5.sd` loses its last 4 characters and leaves the
            // folder `/saves/`, slash included.
            sys_.set(kFolderVariable, chosen == file ? folder : chosen.chopped(name.size()));
            sys_.remove(kImportedVariable);
            list(place, true, stamps);
        });
    });
}

void Bookshelf::erase(const QString& place) {
    const QString file = removableFileOf(place);
    store_.commit([&] {
        store_.mark.remove(place);
        store_.dropDamaged(Store::Member::mark, place);
        sys_.remove(variable(place));
    });
    deleteFile(file);
}

// A place is free text, so one like `../5` could lead out of the folder; that raises an error.
QString Bookshelf::fileIn(const QString& folder, const QString& place) const {
    if (const auto file = pathInside(gateway_.nativePath(folder), u"./%1.sd"_s.arg(place)))
        return *file;
    throw Raised(u"place【%1】がしおりのフォルダの外を指しています"_s.arg(place));
}

QString Bookshelf::fileOf(const QString& place) const {
    if (!sys_.get(variable(place, u".isfile")).toBoolean())
        return {};
    const QString file = fileIn(sys_.text(kFolderVariable), place);
    if (!sys_.get(kImportedVariable).toBoolean())
        return file;
    try {
        return PlayDataPlaces(host_.folders()).placeOf(file);
    } catch (const Raised& refusal) {
        throw Raised(u"しおりのファイル【%1】は使用できません。%2"_s.arg(file, refusal.message()));
    }
}

// Turns a refusal into an empty path, so that writing to the store or erasing can still go on and
// simply leaves the file alone.
QString Bookshelf::removableFileOf(const QString& place) const {
    try {
        return fileOf(place);
    } catch (const Raised&) {
        return {}; // not the player's to lose, so nothing goes
    }
}

// Call it inside a commit, as both callers do. Without `stamps` the earlier time of update stays.
void Bookshelf::list(const QString& place, bool isFile, bool stamps) {
    sys_.set(variable(place), true);
    if (stamps)
        sys_.set(variable(place, u".UpdateTime"), host_.localTime().toString(u"yyyy/MM/dd HH:mm"));
    sys_.set(variable(place, u".isfile"), isFile);
}

} // namespace kv
