#include "assets/Locations.h"

#include "core/Error.h"
#include "core/Files.h"

#include <QDir>

namespace kv {

namespace {

[[noreturn]] void failOutside(const QString& path) {
    throw Raised(u"パス【%1】は使用できません。フォルダの外を指しています"_s.arg(path));
}

QString within(const QString& folder, const QString& path) {
    const QString relative = decodePercent(path.sliced(path.indexOf(u':') + 1));
    const std::optional<QString> place = pathInside(folder, u"./"_s + relative);
    if (!place)
        failOutside(path);
    return *place;
}

} // namespace

QString escapePath(const QString& path) {
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

QString suffixOf(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > path.lastIndexOf(u'/') ? path.sliced(dot + 1).toLower() : QString();
}

QString withTail(const QString& path, const QString& tail) {
    const qsizetype dot = path.indexOf(u'.', path.lastIndexOf(u'/') + 1);
    return QString(path).insert(dot < 0 ? path.size() : dot, tail);
}

QString nativePathOf(const QString& path, const Folders& folders) {
    if (path.startsWith(u"app:"))
        return within(folders.application, path);
    if (path.startsWith(u"app-storage:"))
        return within(folders.storage, path);
    const QString native = path.startsWith(u"file:/") ? decodePercent(path.sliced(5)) : path;
    if (native.contains(QChar()))
        failOutside(path);
    // Qt takes a name that starts with a colon for one of its resources, and would leave it as it
    // is, to be written beside wherever the player was started; it is a name on the desktop.
    const QString relative = native.startsWith(u':') ? u"./"_s + native : native;
    return QDir::cleanPath(QDir(folders.desktop).absoluteFilePath(relative));
}

} // namespace kv
