#pragma once

#include <functional>
#include <vector>

namespace kv {

struct GameController {
    struct Control {
        bool isButton = false; // from 0 to 1; otherwise an axis, from -1 to 1
        double value = 0;

        bool operator==(const Control&) const = default;
    };

    int id = 0; // not used again once the controller is unplugged
    std::vector<Control> controls;

    bool operator==(const GameController&) const = default;
};

// Gets all connected controllers as they are now, in the order they were connected.
using GameControllerWatcher = std::function<void(const std::vector<GameController>&)>;

} // namespace kv
