#include "core/Error.h"
#include "desktop/DesktopHost.h"
#include "engine/Kestovar.h"
#include "player/CommandLine.h"

#include <QApplication>

#include <cstdio>

namespace kv {

namespace {

constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

int complain(const std::exception& failure, int status) {
    std::fprintf(stderr, "kestovar: %s\n", qUtf8Printable(messageOf(failure)));
    return status;
}

int play(const Launch& launch, char* program) {
    // Qt would abort, with a page of advice about plug-ins.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        throw Error(u"there is no display; QT_QPA_PLATFORM=offscreen plays without one"_s);

    int count = 1;
    char* arguments[] = {program, nullptr};
    const QApplication application(count, arguments);
    DesktopHost host(launch);
    const Kestovar engine(host);
    return QApplication::exec();
}

} // namespace

} // namespace kv

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments += QString::fromUtf8(argv[i]);

    std::optional<kv::CommandLine> commandLine;
    try {
        commandLine.emplace(arguments);
        if (commandLine->answer.isEmpty())
            return kv::play(commandLine->launch, argv[0]);
        std::fputs(qUtf8Printable(commandLine->answer), stdout);
        return 0;
    } catch (const std::exception& failure) {
        return kv::complain(failure, commandLine ? kv::kFailed : kv::kBadArguments);
    }
}
