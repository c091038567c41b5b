/*
 * Settles the loads of one batch. An Outcome comes in through finish, which delivers it or
 * complains inside the loop's guard and only then lowers pending_; the ending is reached once the
 * group is started and nothing is pending.
 */
#include "assets/LoadGroup.h"

#include "core/Error.h"

namespace kv {

bool LoadGroup::join() {
    PseudoThread* const thread = loop_.currentThread();
    return thread && thread->join(ending_);
}

void LoadGroup::start() {
    // A group with no loads, or whose loads are already over, ends right here.
    started_ = true;
    endIfDone();
}

void LoadGroup::finish(const Complaint& complaint, const std::exception_ptr& failure,
                       const std::function<void()>& deliver) {
    // The report comes first, so that a script halted by it is no longer waiting to be resumed.
    loop_.guarded([&] {
        if (!failure)
            return deliver();
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& cause) {
            complain(complaint, messageOf(cause));
        }
    });
    --pending_;
    endIfDone();
}

void LoadGroup::complain(const Complaint& complaint, const QString& reason) const {
    const QString ending = u"ロード処理が失敗しました【%1】"_s.arg(reason);
    const QString message = decodePercent(complaint.subject) + ending;
    myTrace_(message);
    if (!complaint.alsoTraced.isEmpty())
        myTrace_(decodePercent(complaint.alsoTraced) + ending);
    // The text is traced before the claim is asked, so a claimed failure still leaves its trace.
    if (!complaint.claim || !complaint.claim(reason))
        throw Raised(message);
}

void LoadGroup::endIfDone() {
    if (started_ && pending_ == 0)
        ending_.reach();
}

} // namespace kv
