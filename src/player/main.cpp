/*
 * Runs the player from the command line to the exit status. main() parses the arguments, then
 * prints the answer or calls play(), which brings up Qt, the host and the engine in that order and
 * stays in the event loop. Exceptions from either step end in main() as one line on the error
 * stream.
 */
#include "core/Error.h"
#include "desktop/BackEnds.h"
#include "desktop/DesktopHost.h"
#include "engine/Kestovar.h"
#include "player/CommandLine.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kv {

namespace {

constexpr int kFailed = 1;
constexpr int kBadArguments = 2;
constexpr const char* kWithoutDisplay = "; QT_QPA_PLATFORM=offscreen plays without a display";

int complain(const std::exception& failure, int status) {
    std::fprintf(stderr, "kestovar: %s\n", qUtf8Printable(messageOf(failure)));
    return status;
}

// What the toolkit could not reach, as the environment names it.
QString whatFailed() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString x11 = qEnvironmentVariable("DISPLAY");
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    // A prefix, so that variants such as `wayland-egl` count as well.
    const bool onWayland = platform.startsWith(u"wayland");
    if (!platform.isEmpty() && !onWayland && !platform.startsWith(u"xcb"))
        return u"the platform "_s + platform + u" cannot start"_s;
    // With both variables set, the X11 display is named unless the platform asks for Wayland.
    const QString display = onWayland || x11.isEmpty() ? wayland : x11;
    if (display.isEmpty())
        return u"there is no display"_s;
    return u"the display "_s + display + u" does not answer"_s;
}

// Qt ends the process when it cannot reach the display, after a page of advice about plug-ins. So
// what it says while the application object is made is held back, and said only once that stands.
// From any thread.
class HeldMessages {
public:
    void add(const QString& line) {
        const std::scoped_lock held(lock_);
        lines_ += line;
    }
    QStringList take() {
        const std::scoped_lock held(lock_);
        return std::exchange(lines_, {});
    }

private:
    std::mutex lock_;
    QStringList lines_;
};

// Global because Qt's message handler is a plain function, with no room for state of its own.
HeldMessages heldMessages;

// Installed only while the application object is made, so a fatal message is put down to the
// display. The lines held until then are dropped.
void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "kestovar: %s%s\n", qUtf8Printable(whatFailed()), kWithoutDisplay);
        // Qt aborts once the handler returns from a fatal message. This leaves first, with a plain
        // exit status and without running destructors.
        std::_Exit(kFailed);
    }
    heldMessages.add(qFormatLogMessage(type, context, message));
}

int play(const Launch& launch, char* program) {
    // With none of the three set there is nothing to connect to, so this fails as an ordinary
    // Error before Qt is started.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        throw Error(whatFailed() + QString::fromLatin1(kWithoutDisplay));

    // QApplication keeps references to both, so they are declared before it and outlive it. It is
    // given the program's name alone, as the other arguments have been dealt with.
    int count = 1;
    char* arguments[] = {program, nullptr};
    const QStringList plugInFolders = keepPlugInsFromGameFolders();
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    const QApplication application(count, arguments);
    qInstallMessageHandler(previous);
    QCoreApplication::setLibraryPaths(plugInFolders);
    // The application stands, so warnings held back while it started can be shown.
    for (const QString& line : heldMessages.take())
        std::fprintf(stderr, "%s\n", qUtf8Printable(line));

    // Destroyed in reverse order: the engine before the host it uses, and both before the
    // application.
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

    // Still empty in the handler below if parsing threw, which is how status 2 for bad arguments
    // is told from status 1 for a failure while playing.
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
