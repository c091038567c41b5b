/*
 * Turns a key stroke into a name in three tries: function keys by arithmetic on their code, other
 * listed keys by a search of one table, and whatever is left by its own character. The order
 * matters, because the last try accepts any stroke.
 */
#include "runtime/loop/Keys.h"

#include "runtime/loop/Window.h"

namespace kv {

namespace {

// Searched from the top, one row at a time; no code appears twice. The codes f1 to f15 have no row
// because keyName() works their names out.
constexpr std::pair<unsigned, const char16_t*> hKeyCode2Str[] = {
    {keys::alternate, u"alternate"},
    {keys::backquote, u"backquote"},
    {keys::backslash, u"backslash"},
    {keys::backspace, u"backspace"},
    {keys::capsLock, u"caps_lock"},
    {keys::command, u"command"},
    {keys::control, u"control"},
    {keys::del, u"delete"},
    {keys::down, u"down"},
    {keys::end, u"end"},
    {keys::enter, u"enter"},
    {keys::equal, u"equal"},
    {keys::escape, u"escape"},
    {keys::home, u"home"},
    {keys::left, u"left"},
    {keys::numpadEnter, u"numpad_enter"},
    {keys::pageDown, u"page_down"},
    {keys::pageUp, u"page_up"},
    {keys::right, u"right"},
    {keys::shift, u"shift"},
    {keys::space, u"space"},
    {keys::tab, u"tab"},
    {keys::up, u"up"},
    {keys::back, u"back"},
    {keys::menu, u"menu"},
    {keys::search, u"search"},
    {keys::channelDown, u"channel_down"},
    {keys::channelUp, u"channel_up"},
    {keys::guide, u"guide"},
    {keys::dvr, u"dvr"},
    {keys::yellow, u"yellow"},
    {keys::blue, u"blue"},
    {keys::red, u"red"},
    {keys::green, u"green"},
    {keys::record, u"record"},
    {keys::stop, u"stop"},
    {keys::skipBackward, u"skip_backward"},
    {keys::skipForward, u"skip_forward"},
    {keys::previous, u"previous"},
    {keys::play, u"play"},
    {keys::pause, u"pause"},
    {keys::next, u"next"},
    {keys::audio, u"audio"},
    {keys::info, u"info"},
};

} // namespace

QString keyName(const KeyStroke& key) {
    // Needs f1 to f15 to stay consecutive: code 112 gives "f1", and 116 gives 116 - 112 + 1, so
    // "f5".
    if (key.keyCode >= keys::f1 && key.keyCode <= keys::f15)
        return u"f%1"_s.arg(key.keyCode - keys::f1 + 1);
    for (const auto& [code, name] : hKeyCode2Str)
        if (code == key.keyCode)
            return QString::fromUtf16(name);
    // Reads exactly one code point, which may become two 16-bit units. 'A' gives "a".
    return QString::fromUcs4(&key.charCode, 1).toLower();
}

} // namespace kv
