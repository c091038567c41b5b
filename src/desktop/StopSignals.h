#pragma once

#include <QSocketNotifier>

#include <functional>

namespace kv {

// While it lives, SIGINT and SIGTERM call `onStop` from the event loop. A second signal of the same
// kind ends the process at once, in case that loop is stuck.
class StopSignals {
public:
    explicit StopSignals(std::function<void()> onStop);
    ~StopSignals();

private:
    QSocketNotifier notifier_;
};

} // namespace kv
