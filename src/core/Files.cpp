#include "core/Files.h"

#include "core/Error.h"

#include <QDir>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kv {

namespace {

// `cause` is the errno of the call that failed, taken before anything else can change it.
[[noreturn]] void fail(const QString& path, int cause, const QString& explanation) {
    if (cause == ENOSPC || cause == EDQUOT)
        throw diskFull(path);
    throw Error(u"%1: %2"_s.arg(path, explanation), Error::Kind::Io);
}

[[noreturn]] void fail(const QFileDevice& file, int cause = 0) {
    fail(file.fileName(), cause, file.errorString());
}

// A new name is on the disk only once the folder that lists it is.
void syncFolder(const QString& path) {
    const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file, errno);
    if (file.write(bytes) != bytes.size())
        fail(file, errno);
    // Some file systems find out only here that the disk is full.
    if (::fsync(file.handle()) != 0) {
        const int cause = errno;
        fail(path, cause, qt_error_string(cause));
    }
    if (!file.commit())
        fail(file, errno);
    syncFolder(folder);
}

void appendFile(const QString& path, const QByteArray& bytes) {
    makeFolder(QFileInfo(path).absolutePath());
    // Unbuffered, so that a failure is seen at the write that caused it, with its errno.
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered) || file.write(bytes) != bytes.size())
        fail(file, errno);
}

void makeFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return;
    const QString parent = QFileInfo(path).absolutePath();
    makeFolder(parent);
    if (!QDir().mkdir(path)) {
        const int cause = errno;
        if (QFileInfo(path).isDir()) // made meanwhile by someone else
            return;
        fail(path, cause, u"フォルダーを作成できません"_s);
    }
    syncFolder(parent);
}

Error diskFull(const QString& path) {
    return Error(u"%1: ディスクがいっぱいです"_s.arg(path), Error::Kind::Io);
}

void syncDisk(const QString& path) {
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (file < 0 || ::syncfs(file) != 0) {
        const int cause = errno;
        if (file >= 0)
            ::close(file);
        fail(path, cause, qt_error_string(cause));
    }
    ::close(file);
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
