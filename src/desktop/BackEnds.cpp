#include "desktop/BackEnds.h"

#include "core/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <fcntl.h>
#include <unistd.h>

namespace kv {

QString libraryFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../lib/kestovar"_s);
}

QStringList keepPlugInsFromGameFolders() {
    const QString executables =
        QFileInfo(QFile::symLinkTarget(u"/proc/self/exe"_s)).canonicalPath();
    // Qt adds the executable's folder when the application object is made, unless the paths it
    // started from held that folder; then it takes it out as one the program removed. So it is
    // among the user's for the moment that Qt reads them.
    const char* const user = "QT_PLUGIN_PATH";
    const std::optional<QByteArray> given =
        qEnvironmentVariableIsSet(user) ? std::optional(qgetenv(user)) : std::nullopt;
    // That list is split at colons, which the folder's own name may hold; then another name of it
    // serves, which Qt reads back as the same.
    const int handle =
        executables.contains(QDir::listSeparator())
            ? open(QFile::encodeName(executables), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
            : -1;
    const QByteArray named =
        handle < 0 ? QFile::encodeName(executables) : "/proc/self/fd/" + QByteArray::number(handle);
    qputenv(user, named + ':' + given.value_or(QByteArray()));
    QStringList folders = QCoreApplication::libraryPaths();
    given ? qputenv(user, *given) : qunsetenv(user);
    if (handle >= 0)
        close(handle);

    folders.removeAll(executables);
    folders += QDir::cleanPath(executables + u"/../lib"_s);
    QCoreApplication::setLibraryPaths(folders);
    return folders;
}

QFunctionPointer findInBackEnd(const QString& library, const char* function) {
    QLibrary file(libraryFolder() + u'/' + library + u".so"_s);
    file.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer found = file.resolve(function);
    if (!found)
        throw Error(file.errorString(), Error::Kind::Io);
    return found;
}

} // namespace kv
