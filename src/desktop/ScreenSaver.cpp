/*
 * Asks the desktop's screen saver service over D-Bus to hold off, and later to resume.
 * setHeldOff() compares wishes on the caller's thread and queues hold() for changes; hold() alone
 * uses cookie_, on the pool's thread.
 */
#include "desktop/ScreenSaver.h"

#include "core/Text.h"

#include <QDBusConnection>
#include <QDBusReply>

namespace kv {

namespace {

constexpr int kLongestWait = 250; // ms

QDBusMessage call(const QString& method, const QVariantList& arguments) {
    const QString service = u"org.freedesktop.ScreenSaver"_s;
    auto message =
        QDBusMessage::createMethodCall(service, u"/org/freedesktop/ScreenSaver"_s, service, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kLongestWait);
}

} // namespace

ScreenSaver::ScreenSaver() {
    // One thread, so that the requests keep their order.
    bus_.setMaxThreadCount(1);
}

ScreenSaver::~ScreenSaver() {
    // Queues the release behind earlier requests, then waits, because the tasks use this object.
    setHeldOff(false);
    bus_.waitForDone();
}

void ScreenSaver::setHeldOff(bool heldOff) {
    if (std::exchange(wanted_, heldOff) != heldOff)
        bus_.start([this, heldOff] { hold(heldOff); });
}

void ScreenSaver::hold(bool heldOff) {
    if (heldOff && !cookie_) {
        const QDBusReply<unsigned> reply = call(u"Inhibit"_s, {u"Kestovar"_s, u"Playing"_s});
        // After a failed call there is no cookie, so the matching release sends nothing and the
        // next request tries again.
        if (reply.isValid())
            cookie_ = reply.value();
    } else if (!heldOff && cookie_) {
        call(u"UnInhibit"_s, {*std::exchange(cookie_, std::nullopt)});
    }
}

} // namespace kv
