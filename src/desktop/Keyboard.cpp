/*
 * Turns key events into strokes and hands them to two receivers. press() files the stroke in held_
 * under the key's place, and release() takes it out again, so a release without a recorded press
 * is dropped. The timer repeats the latest press if it was Control, Alt or Command. releaseAll()
 * and forgetAll() both empty held_, but only the first tells the receiver.
 */
#include "desktop/Keyboard.h"

#include "desktop/KeyCodes.h"

#include <QKeyEvent>

namespace kv {

namespace {

constexpr int kRepeatDelay = 500; // ms
constexpr int kRepeatInterval = 33;
constexpr unsigned kNumpadZero = 96;

unsigned keyCodeOf(const QKeyEvent& event) {
    const int key = event.key();
    // Qt numbers digits and letters by their ASCII codes, which pass unchanged: 7 gives 55, but on
    // the numeric keypad 96 + 7 = 103. A key found nowhere gives 0.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return event.modifiers() & Qt::KeypadModifier ? kNumpadZero + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F15)
        return keys::f1 + (key - Qt::Key_F1);
    const auto* found = std::ranges::find(kKeyCodes, key, &KeyCode::first);
    return found == std::end(kKeyCodes) ? 0 : found->second;
}

KeyStroke strokeOf(const QKeyEvent& event) {
    KeyStroke key{keyCodeOf(event)};
    key.modifiers = {.alt = event.modifiers().testFlag(Qt::AltModifier),
                     .ctrl = event.modifiers().testFlag(Qt::ControlModifier),
                     .shift = event.modifiers().testFlag(Qt::ShiftModifier)};
    // Below Escape, Qt names a key by its character in upper case.
    if (event.key() < Qt::Key_Escape)
        key.charCode = key.modifiers.shift ? event.key() : QChar::toLower(char32_t(event.key()));
    const QString text = event.text();
    // Keys such as Enter and Backspace carry a control character as their text, which is not typed
    // text.
    if (!key.modifiers.ctrl && !key.modifiers.alt && !text.isEmpty() &&
        text[0].category() != QChar::Other_Control)
        key.text = text;
    return key;
}

// Shift may come up before the key it changed, so a key is known by its place where there is one.
quint32 placeOf(const QKeyEvent& event) {
    return event.nativeScanCode() ? event.nativeScanCode() : quint32(event.key());
}

} // namespace

Keyboard::Keyboard(Receiver onPress, Receiver onRelease)
    : onPress_(std::move(onPress)), onRelease_(std::move(onRelease)) {
    QObject::connect(&repeater_, &QTimer::timeout, [this] {
        // The first timeout comes after 500 ms and the following ones 33 ms apart; start() in
        // press() sets the long delay again.
        repeater_.setInterval(kRepeatInterval);
        onPress_(repeated_);
    });
}

void Keyboard::press(const QKeyEvent& event) {
    KeyStroke key = strokeOf(event);
    // A modifier's own press counts as having that modifier down, whether or not Qt's event says
    // so.
    key.modifiers.alt |= key.keyCode == keys::alternate;
    key.modifiers.ctrl |= key.keyCode == keys::control;
    key.modifiers.shift |= key.keyCode == keys::shift;
    // Keeps the first stroke while the key is held. If 1 is pressed and then Shift, the key may
    // come up as an exclamation mark, yet its release still names 49.
    held_.try_emplace(placeOf(event), key);

    // The system repeats no modifier key, yet holding one until it repeats is how a player skips.
    repeated_ = key;
    if (key.keyCode == keys::control || key.keyCode == keys::alternate ||
        key.keyCode == keys::command)
        repeater_.start(kRepeatDelay);
    else
        repeater_.stop();
    onPress_(key);
}

void Keyboard::release(const QKeyEvent& event) {
    if (event.isAutoRepeat())
        return;
    const auto pressed = held_.extract(placeOf(event));
    if (!pressed)
        return;
    KeyStroke key = pressed.mapped();
    // The key is the one pressed, but the modifiers are those at the release.
    key.modifiers = strokeOf(event).modifiers;
    if (key.keyCode == repeated_.keyCode)
        repeater_.stop();
    onRelease_(key);
}

void Keyboard::forgetAll() {
    repeater_.stop();
    held_.clear();
}

void Keyboard::releaseAll() {
    repeater_.stop();
    // held_ is emptied before the receiver is called, so a call back into this object cannot
    // disturb the loop, and the real releases, should they still come, are ignored.
    for (auto& [place, key] : std::exchange(held_, {})) {
        key.modifiers = {};
        onRelease_(key);
    }
}

} // namespace kv
