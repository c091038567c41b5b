#pragma once

// Qt's input in the engine's terms, for the window to read one way and the HTML view the other.

#include "runtime/loop/Keys.h"

namespace kv {

inline constexpr int kLinesPerNotch = 3;

// Qt's key and ours. Letters, digits and function keys go by their order instead.
using KeyCode = std::pair<int, unsigned>;

inline constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Backspace, keys::backspace},
    {Qt::Key_Tab, keys::tab},
    {Qt::Key_Backtab, keys::tab},
    {Qt::Key_Return, keys::enter},
    // Players expect either Enter key to turn the page.
    {Qt::Key_Enter, keys::enter},
    {Qt::Key_Meta, keys::command},
    {Qt::Key_Super_L, keys::command},
    {Qt::Key_Super_R, keys::command},
    {Qt::Key_Shift, keys::shift},
    {Qt::Key_Control, keys::control},
    {Qt::Key_Alt, keys::alternate},
    {Qt::Key_CapsLock, keys::capsLock},
    {Qt::Key_Escape, keys::escape},
    {Qt::Key_Space, keys::space},
    {Qt::Key_PageUp, keys::pageUp},
    {Qt::Key_PageDown, keys::pageDown},
    {Qt::Key_End, keys::end},
    {Qt::Key_Home, keys::home},
    {Qt::Key_Left, keys::left},
    {Qt::Key_Up, keys::up},
    {Qt::Key_Right, keys::right},
    {Qt::Key_Down, keys::down},
    {Qt::Key_Delete, keys::del},
    {Qt::Key_Equal, keys::equal},
    {Qt::Key_QuoteLeft, keys::backquote},
    {Qt::Key_Backslash, keys::backslash},
    {Qt::Key_yen, keys::backslash},
    {Qt::Key_Red, keys::red},
    {Qt::Key_Green, keys::green},
    {Qt::Key_Yellow, keys::yellow},
    {Qt::Key_Blue, keys::blue},
    {Qt::Key_ChannelUp, keys::channelUp},
    {Qt::Key_ChannelDown, keys::channelDown},
    {Qt::Key_MediaRecord, keys::record},
    {Qt::Key_MediaPlay, keys::play},
    {Qt::Key_MediaPause, keys::pause},
    {Qt::Key_MediaStop, keys::stop},
    {Qt::Key_AudioForward, keys::skipForward},
    {Qt::Key_AudioRewind, keys::skipBackward},
    {Qt::Key_MediaNext, keys::next},
    {Qt::Key_MediaPrevious, keys::previous},
    {Qt::Key_Menu, keys::menu},
    {Qt::Key_Info, keys::info},
    {Qt::Key_Guide, keys::guide},
    {Qt::Key_Back, keys::back},
    {Qt::Key_AudioCycleTrack, keys::audio},
    {Qt::Key_Search, keys::search},
};

} // namespace kv
