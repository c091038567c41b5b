#include "desktop/BackEnds.h"

#include "core/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace kv {

QString libraryFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../lib/kestovar"_s);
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
