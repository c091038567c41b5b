#pragma once

#include <functional>

namespace kv {

class TestHost;

// A disk that fills up on cue. While one exists, it counts the store's writes, and the
// whole-file writes of the hosts it watches.
class FailingDisk {
public:
    FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;
    ~FailingDisk();

    void watch(TestHost& host);
    // That many more writes succeed, and all after them fail.
    void failFrom(int writes);
    void mend() { left_ = -1; }
    bool hasFailed() const { return failed_; }

    // Counts one write, and tells whether it is to fail.
    bool refuses();

    // Called before each write of the store, as the files are then: what a kill there leaves.
    std::function<void()> beforeStoreWrite;

private:
    int left_ = -1;
    bool failed_ = false;
};

} // namespace kv
