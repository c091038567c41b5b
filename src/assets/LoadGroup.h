#pragma once

// The count behind a LoadMng, kept alive by its loads: it reports those that fail, and ends when
// the last is over. A load sets off as soon as it is requested, since its result cannot arrive
// before the requester has returned to the frame loop.

#include "core/Trace.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/PseudoThread.h"

namespace kv {

class LoadGroup : public std::enable_shared_from_this<LoadGroup> {
public:
    // How a failure is told. The first two are the openings of messages, and name the file.
    struct Complaint {
        QString subject;
        QString alsoTraced;
        // True keeps the failure from being raised.
        std::function<bool(const QString& reason)> claim;
    };

    LoadGroup(FrameLoop& loop, Trace myTrace) : loop_(loop), myTrace_(std::move(myTrace)) {}

    // Counts one more load, which is over once the function returned has been given its Outcome.
    // That function never throws.
    template <typename T>
    std::function<void(Outcome<T>)> expect(Complaint complaint,
                                           std::function<void(const T&)> onDone) {
        ++pending_;
        return [complaint = std::move(complaint), onDone = std::move(onDone),
                self = shared_from_this()](const Outcome<T>& outcome) {
            self->finish(complaint, outcome.failure, [&] {
                if (onDone)
                    onDone(*outcome.value);
            });
        };
    }

    bool join();
    void start();

private:
    void finish(const Complaint& complaint, const std::exception_ptr& failure,
                const std::function<void()>& deliver);
    void complain(const Complaint& complaint, const QString& reason) const;
    void endIfDone();

    FrameLoop& loop_;
    Trace myTrace_;
    Ending ending_;
    int pending_ = 0;
    bool started_ = false;
};

} // namespace kv
