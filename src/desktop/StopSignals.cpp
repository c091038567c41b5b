/*
 * Brings SIGINT and SIGTERM into the event loop: the handler only adds to an eventfd, whose
 * notifier then calls onStop.
 */
#include "desktop/StopSignals.h"

#include <sys/eventfd.h>

#include <csignal>

namespace kv {

namespace {

// A signal handler is given nothing, so this one thing belongs to the process.
int stopCounter() {
    static const int descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return descriptor;
}

void handleWith(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // SA_RESETHAND restores the default action after one signal, so the next of that kind ends the
    // process.
    action.sa_flags = int(SA_RESTART | SA_RESETHAND);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

StopSignals::StopSignals(std::function<void()> onStop)
    : notifier_(stopCounter(), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [onStop = std::move(onStop)] {
        eventfd_t count = 0;
        // Reading sets the counter back to zero; otherwise the notifier would keep firing.
        eventfd_read(stopCounter(), &count);
        onStop();
    });
    // Installed last, when stopCounter() has already made its descriptor, so the handler merely
    // writes.
    handleWith([](int) { eventfd_write(stopCounter(), 1); });
}

StopSignals::~StopSignals() {
    handleWith(SIG_DFL);
}

} // namespace kv
