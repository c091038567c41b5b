#pragma once

#include <memory>

namespace kv {

// Lets an object hand out callbacks that may arrive after it is gone, or has lost interest.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // `callback`, except that it does nothing after renew() or the end of this object.
    template <typename Callback>
    auto guard(Callback callback) const {
        return
            [alive = std::weak_ptr(token_), callback = std::move(callback)](auto&&... arguments) {
                if (!alive.expired())
                    callback(std::forward<decltype(arguments)>(arguments)...);
            };
    }

    void renew() { token_ = std::make_shared<char>(); }

private:
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

} // namespace kv
