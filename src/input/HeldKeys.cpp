/*
 * Counts key presses between releases, so that a key held down can be told from one pressed once
 * by its repeated key-down events.
 */
#include "input/HeldKeys.h"

#include "runtime/display/InputEvents.h"
#include "runtime/loop/Keys.h"

#include <algorithm>

namespace kv {

namespace {

// Counting stops here, as a second press without a release already means repeating.
constexpr int kRepeating = 2;

} // namespace

HeldKeys::HeldKeys() {
    // Only keys entered here are followed: `count` ignores others, and `isDown` throws for them.
    for (const unsigned key : {keys::alternate, keys::command, keys::control, keys::down, keys::end,
                               keys::enter, keys::escape, keys::space, keys::back})
        hDownKeys[key] = 0;
}

void HeldKeys::listenTo(EventDispatcher& stage) {
    const auto count = [this](Event& event) {
        const auto held = hDownKeys.find(event.as<KeyboardEvent>()->key.keyCode);
        // Down, down, down gives 1, 2, 2; a release goes straight back to 0.
        if (held != hDownKeys.end())
            held->second =
                event.type() == events::keyUp ? 0 : std::min(held->second + 1, kRepeating);
    };
    listeners_.add(stage, events::keyDown, count);
    listeners_.add(stage, events::keyUp, count);
    listeners_.add(stage, events::middleMouseDown, [this](Event&) { middleDown_ = true; });
    listeners_.add(stage, events::middleMouseUp, [this](Event&) { middleDown_ = false; });
}

bool HeldKeys::isSkipKeyDown() const {
    return std::ranges::any_of(hDownKeys, [](const auto& key) { return key.second == kRepeating; });
}

} // namespace kv
