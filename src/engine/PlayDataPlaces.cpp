#include "engine/PlayDataPlaces.h"

#include "core/Error.h"

#include <QDir>

#include <sys/stat.h>

#include <cerrno>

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
// a folder may be run or loaded by it.
bool isGameOrPlayer(const QString& folder) {
    const QDir dir(folder);
    return dir.exists(u"application.xml"_s) || QFileInfo(dir.filePath(u"lib/kestovar"_s)).isDir() ||
           !dir.entryList({u"*.kvprj"_s}, QDir::Files | QDir::Hidden).isEmpty();
}

[[noreturn]] void refuse(const QString& why) {
    throw Raised(why);
}

// Follows `place` down from `root`, name by name. On the desktop, `kept` are the real paths of the
// folders that are not the player's to share.
void follow(const QString& root, const QString& place, const QStringList* kept) {
    const QStringList names = place.sliced(root.size() + 1).split(u'/');
    QString step = root;
    QString real = realPath(root);
    bool exists = true;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool isLast = i + 1 == names.size();
        if (kept) {
            if (exists && isGameOrPlayer(step))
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

QString playDataPlace(const QString& path, const Folders& folders) {
    const QString place = QDir::cleanPath(path);
    const QString storage = QDir::cleanPath(folders.storage);
    if (place != storage && isWithin(place, storage)) {
        follow(storage, place, nullptr);
        return place;
    }
    const QString desktop = QDir::cleanPath(folders.desktop);
    if (place == desktop || !isWithin(place, desktop))
        refuse(u"保存領域とデスクトップの外です"_s);
    if (!folders.home.isEmpty() && isWithin(realPath(folders.home), realPath(desktop)))
        refuse(u"デスクトップがホームフォルダです"_s);
    QStringList kept;
    for (const QString& folder :
         QStringList{folders.application, folders.stores, folders.modules} + folders.player)
        if (!folder.isEmpty())
            kept += realPath(folder);
    follow(desktop, place, &kept);
    return place;
}

} // namespace kv
