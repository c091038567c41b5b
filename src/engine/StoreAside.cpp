/*
 * Names the files around a store and moves them in steps that can be taken up again after a kill.
 * A new file is built under one name, renamed once whole, and put in place by finishRebuild()
 * after the old parts have gone aside; which names exist tells how far that got.
 */
#include "engine/StoreAside.h"

#include "core/Error.h"

#include <QDir>

#include <algorithm>
#include <array>

namespace kv {

namespace {

// The log first, the file last.
std::array<QString, 3> partsOf(const QString& path) {
    return {path + u"-wal"_s, path + u"-shm"_s, path};
}

void rename(const QString& from, const QString& to) {
    if (!QDir().rename(from, to))
        throw Error(u"%1 を %2 に移せません"_s.arg(from, to), Error::Kind::Io);
}

QString aside(const QString& path, int n) {
    return u"%1.damaged-%2"_s.arg(path, QString::number(n));
}

int firstFreeAside(const QString& path) {
    // Looks at the main file's name alone. Where just the log went aside as number 1, the number
    // is still 1, so the file rejoins its log.
    int n = 1;
    while (QFileInfo::exists(aside(path, n)))
        ++n;
    return n;
}

} // namespace

QString buildingStore(const QString& path) {
    return path + u".rebuilding"_s;
}

QString rebuiltStore(const QString& path) {
    return path + u".rebuilt"_s;
}

void markRebuilt(const QString& path) {
    rename(buildingStore(path), rebuiltStore(path));
}

void removeStore(const QString& path) {
    for (const QString& part : partsOf(path))
        QFile::remove(part);
    QFile::remove(path + u"-journal"_s);
}

QString moveStoreAside(const QString& path) {
    const QString to = aside(path, firstFreeAside(path));
    // The log goes first: a kill after it leaves the file, which finishRebuild() moves after it.
    const auto parts = partsOf(path);
    const auto asides = partsOf(to);
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (QFileInfo::exists(parts[i]))
            rename(parts[i], asides[i]);
    return to;
}

QString finishRebuild(const QString& path) {
    QString movedTo;
    if (std::ranges::any_of(partsOf(path),
                            [](const QString& part) { return QFileInfo::exists(part); }))
        movedTo = moveStoreAside(path);
    else if (const int last = firstFreeAside(path) - 1; last > 0)
        movedTo = aside(path, last);
    rename(rebuiltStore(path), path);
    return movedTo;
}

} // namespace kv
