#pragma once

// Key codes. Letters and digits have the codes of their upper-case characters.

#include "core/Text.h"

namespace kv {

struct KeyStroke;

namespace keys {
enum : unsigned {
    backspace = 8,
    tab = 9,
    enter = 13,
    command = 15,
    shift = 16,
    control = 17,
    alternate = 18,
    capsLock = 20,
    escape = 27,
    space = 32,
    pageUp = 33,
    pageDown = 34,
    end = 35,
    home = 36,
    left = 37,
    up = 38,
    right = 39,
    down = 40,
    del = 46,
    numpadEnter = 108,
    f1 = 112, // to f15, consecutively
    f15 = 126,
    equal = 187,
    backquote = 192,
    backslash = 220,

    // Remote controls and televisions.
    red = 16777216,
    green,
    yellow,
    blue,
    channelUp,
    channelDown,
    record,
    play,
    pause,
    stop,
    skipForward = 16777228,
    skipBackward,
    next,
    previous,
    menu = 16777234,
    info,
    guide,
    back = 16777238,
    audio,
    dvr = 16777241,
    search = 16777247,
};
} // namespace keys

// The name of the key, without modifiers; for a key that has none, its character in lower case.
QString keyName(const KeyStroke& key);

} // namespace kv
