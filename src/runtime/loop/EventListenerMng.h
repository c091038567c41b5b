#pragma once

#include "runtime/loop/EventDispatcher.h"

#include <utility>
#include <vector>

namespace kv {

// Keeps a group of listeners that come and go together. They are removed by clear(), or with the
// keeper.
class EventListenerMng {
public:
    void add(EventDispatcher& dispatcher, EventType type, Listener listener,
             bool useCapture = false, int priority = 0) {
        vctEvt.push_back(dispatcher.listen(type, std::move(listener), useCapture, priority));
    }

    void clear() {
        for (Subscription& subscription : std::exchange(vctEvt, {}))
            subscription.reset();
    }

    bool empty() const { return vctEvt.empty(); }

private:
    std::vector<Subscription> vctEvt;
};

} // namespace kv
