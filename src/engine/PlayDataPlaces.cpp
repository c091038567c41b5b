#include "engine/PlayDataPlaces.h"

#include "core/Error.h"

#include <QDir>

#include <sys/stat.h>

#include <cerrno>
#include <map>

namespace kv {

namespace {

enum class Kind { missing, folder, file, other };

// What the name itself is: a link is not followed, and counts as neither a folder nor a file.
Kind kindOf(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? Kind::missing : Kind::other;
    if (S_ISDIR(status.st_mode))
        return Kind::folder;
    return S_ISREG(status.st_mode) ? Kind::file : Kind::other;
}

QString realPath(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(path) : real;
}

bool isWithin(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// A game's descriptor or project, or the libraries of a player's own tree: whatever lies below such
// a folder may be run or loaded by it. The verdict on each folder is kept in `known`, since finding
// a project lists the whole folder.
bool isGameOrPlayer(const QString& folder, std::map<QString, bool>& known) {
    const auto [found, isNew] = known.try_emplace(folder, false);
    if (isNew) {
        const QDir dir(folder);
        found->second = dir.exists(u"application.xml"_s) ||
                        QFileInfo(dir.filePath(u"lib/kestovar"_s)).isDir() ||
                        !dir.entryList({u"*.kvprj"_s}, QDir::Files | QDir::Hidden).isEmpty();
    }
    return found->second;
}

[[noreturn]] void refuse(const QString& why) {
    throw Raised(why);
}

// Follows `place` down from `root`, name by name. On the desktop, `kept` are the real paths of the
// folders that are not the player's to share.
void follow(const QString& root, const QString& place, const QStringList* kept,
            std::map<QString, bool>& known) {
    const QStringList names = place.sliced(root.size() + 1).split(u'/');
    QString step = root;
    QString real = realPath(root);
    bool exists = true;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool isLast = i + 1 == names.size();
        if (kept) {
            if (exists && isGameOrPlayer(step, known))
                refuse(u"ゲームかプレイヤーのフォルダの中です"_s);
            if (names[i].startsWith(u'.'))
                refuse(u"隠しファイルか隠しフォルダの中です"_s);
        }
        step += u'/' + names[i];
        // With no link on the way, the real path is the root's and the names after it.
        real += u'/' + names[i];
        if (kept && std::ranges::any_of(
                        *kept, [&](const QString& folder) { return isWithin(real, folder); }))
            refuse(u"ゲームかプレイヤーのフォルダの中です"_s);
        if (!exists)
            continue;
        const Kind kind = kindOf(step);
        if (kind == Kind::other)
            refuse(u"リンクを通るか、ファイルでもフォルダでもないものです"_s);
        if (kind == (isLast ? Kind::folder : Kind::file))
            refuse(isLast ? u"フォルダです"_s : u"フォルダの代わりにファイルがあります"_s);
        exists = kind != Kind::missing;
    }
}

} // namespace

PlayDataPlaces::PlayDataPlaces(const Folders& folders) : folders_(folders) {
    for (const QString& folder :
         QStringList{folders.application, folders.stores, folders.modules} + folders.player)
        if (!folder.isEmpty())
            kept_ += realPath(folder);
}

QString PlayDataPlaces::placeOf(const QString& path) {
    const QString place = QDir::cleanPath(path);
    const QString storage = QDir::cleanPath(folders_.storage);
    if (place != storage && isWithin(place, storage)) {
        follow(storage, place, nullptr, gameFolders_);
        return place;
    }
    const QString desktop = QDir::cleanPath(folders_.desktop);
    if (place == desktop || !isWithin(place, desktop))
        refuse(u"保存領域とデスクトップの外です"_s);
    if (!folders_.home.isEmpty() && isWithin(realPath(folders_.home), realPath(desktop)))
        refuse(u"デスクトップがホームフォルダです"_s);
    follow(desktop, place, &kept_, gameFolders_);
    return place;
}

} // namespace kv
