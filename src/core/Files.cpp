#include "core/Files.h"

#include "core/Error.h"

#include <QDir>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace kv {

namespace {

[[noreturn]] void fail(const QFileDevice& file) {
    throw Error(u"%1: %2"_s.arg(file.fileName(), file.errorString()), Error::Kind::Io);
}

// A new name is on the disk only once the folder that lists it is.
void syncFolder(const QString& path) {
    const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

void makeFolder(const QString& path) {
    if (QFileInfo::exists(path))
        return;
    const QString parent = QFileInfo(path).absolutePath();
    makeFolder(parent);
    if (QDir().mkdir(path))
        syncFolder(parent);
}

} // namespace

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(file);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(file);
    bytes.squeeze(); // a sound's file is kept for the whole run
    return bytes;
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    makeFolder(folder);
    // Unbuffered and synced by hand, since commit() overlooks a disk that fills at the last moment.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size())
        fail(file);
    if (::fsync(file.handle()) != 0)
        throw Error(u"%1: %2"_s.arg(path, qt_error_string()), Error::Kind::Io);
    if (!file.commit())
        fail(file);
    syncFolder(folder);
}

void appendFile(const QString& path, const QByteArray& bytes) {
    makeFolder(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush())
        fail(file);
}

void moveFile(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Error(u"%1: %2"_s.arg(to, qt_error_string()), Error::Kind::Io);
    syncFolder(QFileInfo(to).absolutePath());
}

std::optional<QString> pathInside(const QString& folder, const QString& relative) {
    const QString root = QDir::cleanPath(folder);
    QString path = QDir::cleanPath(relative.startsWith(u'/') ? relative : root + u'/' + relative);
    // The system would read the path only up to a null character.
    if (path.contains(QChar()))
        return std::nullopt;
    if (path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/'))
        return path;
    return std::nullopt;
}

} // namespace kv
