#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace kv {

// Runs Qt's event loop, in real time, until `done`. The limit is generous: it only ends a failure.
inline bool runUntil(const std::function<bool()>& done, int limit = 60'000) {
    for (const QDeadlineTimer deadline(limit); !done(); QThread::msleep(5)) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace kv
