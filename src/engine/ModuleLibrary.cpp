/*
 * Finds the shared library for a module name, loads it and hands back its factory once the
 * interface version matches.
 */
#include "engine/ModuleLibrary.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace kv {

ModuleFactory openModuleLibrary(const QString& folder, const QString& baseName) {
    const QString path = u"%1/%2.so"_s.arg(folder, baseName);
    // A name with a slash could leave the folder, and a null character would cut the path short;
    // both count as no module, like a missing file.
    if (baseName.contains(u'/') || baseName.contains(QChar()) || !QFileInfo(path).isFile())
        return nullptr;
    // Never closed: the module's tags, and the literals that its tables point into, outlive it.
    void* library =
        dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        throw Error(QString::fromLocal8Bit(dlerror()), Error::Kind::Io);
    const auto* version = static_cast<const int*>(dlsym(library, "kestovar_module_interface"));
    const auto* factory =
        static_cast<const ModuleFactory*>(dlsym(library, "kestovar_module_factory"));
    // The version is compared before the factory is handed out, so code built against other
    // headers never gets to construct a root.
    if (!version || !factory || *version != kModuleInterface)
        throw Error(u"%1 はこのプレイヤーとは別の版向けに作られています"_s.arg(path));
    return *factory;
}

} // namespace kv
