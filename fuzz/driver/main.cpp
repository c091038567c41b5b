// libFuzzer's way in. KESTOVAR_FUZZ names the target, whose seeds are written into the first folder
// on the command line; without it the targets are listed.

#include "Fuzz.h"
#include "core/Files.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

const kv::FuzzTarget* target = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    using namespace kv;

    const auto named = FuzzTarget::all().find(qgetenv("KESTOVAR_FUZZ").toStdString());
    if (named == FuzzTarget::all().end()) {
        for (const auto& entry : FuzzTarget::all())
            std::puts(entry.first.c_str());
        std::exit(0);
    }
    target = named->second;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int one = 1;
    new QGuiApplication(one, *argv); // libFuzzer leaves by exit()
    std::atexit(closeSharedStand);
    if (const QString corpus = QString::fromUtf8(*argc > 1 ? (*argv)[1] : "");
        QFileInfo(corpus).isDir())
        for (int i = 0; const QByteArray& seed : target->seeds())
            replaceFile(u"%1/seed-%2"_s.arg(corpus).arg(i++), seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size) {
    target->run(QByteArray(data, qsizetype(size)));
    return 0;
}
