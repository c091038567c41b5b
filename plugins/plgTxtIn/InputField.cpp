/*
 * Turns keys, input method events and mouse presses into edits of a LineEditor, and paints the
 * field from it. The composition is kept apart from the editor's text and put in at the caret only
 * for showing, so the offsets used for drawing count in shownText(), not in text(). Edits end in
 * changed(), which scrolls to the caret, sets the blinking and asks for a repaint. followFocus()
 * also runs at each render event, to notice when editing begins or ends and to keep the input
 * method informed.
 */
#include "InputField.h"

#include "runtime/display/Characters.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Keys.h"

#include <QPainter>

namespace kv {
namespace {

// Kept free on both sides of the text, which starts at x = 3 when nothing is scrolled.
constexpr double kGutter = 3;
constexpr double kBlinkTime = 530;
constexpr QRgb kSelection = qRgba(64, 140, 255, 128);
// Below the text, for the lines under a composition.
constexpr double kLineRoom = 3;
constexpr double kDash = 3, kDot = 1;

} // namespace

InputField::InputField(Stage& stage)
    : stage_(stage), blink_(stage.loop(), [this] {
          // The timer is started anew after each blink; changed() stops it when the field is no
          // longer edited.
          caretLit_ = !caretLit_;
          blink_.start(kBlinkTime);
          invalidate(caretBox());
      }) {
    setMouseEnabled(true);
    setTabEnabled(true);
    evlm.add(*this, events::keyDown, std::bind_front(&InputField::keyPressed, this));
    evlm.add(*this, events::textInput,
             [this](Event& event) { compose(*event.as<TextInputEvent>()); });
    evlm.add(*this, events::mouseDown, [this](Event&) { pressed(); });
    for (const EventType type : {events::focusIn, events::focusOut})
        evlm.add(*this, type, [this](Event&) { followFocus(); });
    // Some input methods forget what they were composing when the window loses the keys.
    evlm.add(stage, events::deactivate, [this](Event&) { commitComposition(); });
    // Nothing tells an object that its ancestors were moved or hidden, but that takes a frame.
    evlm.add(stage.loop(), events::render, [this](Event&) { followFocus(); });
}

void InputField::setStyle(Style style) {
    style_ = std::move(style);
    // Dropped so that font() looks up the one for the new style at its next use.
    font_.reset();
    invalidate();
}

void InputField::setLimits(Restriction restriction, std::size_t maxChars) {
    editor_.restriction = std::move(restriction);
    editor_.maxChars = maxChars;
}

const QString& InputField::value() {
    commitComposition();
    return text();
}

void InputField::setText(QString text) {
    formats_.clear();
    // The whole text is being replaced, so a composition is thrown away here and not committed.
    if (!std::exchange(composing_, {}).isEmpty())
        stage_.window().dropComposition();
    editor_.setText(std::move(text));
    changed();
}

void InputField::keyPressed(Event& event) {
    const KeyStroke& key = event.as<KeyboardEvent>()->key;
    const bool isEnter = key.keyCode == keys::enter || key.keyCode == keys::numpadEnter;
    // During a composition the keys belong to the input method. Those that still arrive are
    // swallowed, so the Enter that accepts a conversion doesn't run onEnter as well.
    if (!composing_.isEmpty()) {
        event.preventDefault();
        event.stopPropagation();
    } else if (isEnter && onEnter) {
        event.stopPropagation();
        onEnter();
    } else if (edit(key)) {
        event.stopPropagation();
        changed();
    }
}

bool InputField::edit(const KeyStroke& key) {
    // Both together are how some keyboards reach their third level.
    if (key.modifiers.ctrl && !key.modifiers.alt && runShortcut(key.keyCode))
        return true;
    const bool selecting = key.modifiers.shift;
    switch (key.keyCode) {
    case keys::left:
    case keys::right:
        editor_.step(key.keyCode == keys::right, selecting);
        return true;
    case keys::home:
    case keys::end:
        editor_.moveTo(key.keyCode == keys::end ? text().size() : 0, selecting);
        return true;
    case keys::backspace:
    case keys::del:
        editor_.erase(key.keyCode == keys::del);
        return true;
    default:
        // Text counts as typed with neither ctrl nor alt down, or with both. With just one of them
        // the key is left for others to use.
        if (key.text.isEmpty() || key.text[0].category() == QChar::Other_Control ||
            key.modifiers.ctrl != key.modifiers.alt)
            return false;
        editor_.insert(key.text);
        return true;
    }
}

bool InputField::runShortcut(unsigned keyCode) {
    switch (keyCode) {
    case 'A':
        // The first move drops any selection and puts its fixed end at 0; the second stretches it
        // to the end of the text.
        editor_.moveTo(0, false);
        editor_.moveTo(text().size(), true);
        return true;
    case 'C':
    case 'X':
        // With nothing selected the clipboard keeps what it has, but the key still counts as used.
        if (const QString selection = editor_.selection(); !selection.isEmpty()) {
            stage_.window().setClipboardText(selection);
            if (keyCode == 'X')
                editor_.erase(true);
        }
        return true;
    case 'V':
        editor_.insert(stage_.window().clipboardText());
        return true;
    default:
        return false;
    }
}

void InputField::compose(const TextInputEvent& input) {
    // One event can commit a part and go on composing the next. The committed part goes in first,
    // so that the rest stands after it.
    editor_.insert(input.committed);
    // A composition replaces the selection as typed text would, and does so when it begins, so
    // that nothing is selected while it lasts.
    if (!input.composing.isEmpty() && !editor_.selection().isEmpty())
        editor_.erase(true);
    composing_ = input.composing;
    composingCaret_ = std::clamp<qsizetype>(input.caret, 0, composing_.size());
    formats_.clear();
    // Formats are cut to the composition, since boxOf() can't measure past the shown text. With 5
    // characters composed, a format at 3 of length 4 keeps a length of 2; one that starts at 7 is
    // moved to 5, has no length left and is dropped.
    for (CompositionFormat format : input.formats) {
        format.start = std::clamp<int>(format.start, 0, int(composing_.size()));
        format.length = std::clamp<int>(format.length, 0, int(composing_.size()) - format.start);
        if (format.length > 0)
            formats_.push_back(format);
    }
    changed();
    // Comes after changed(), because the reported caret depends on the scrolling set there.
    if (editing_)
        stage_.window().compositionChanged(reportedCaret());
}

// Whatever the player saw in the field is what it holds, so a composition that is cut short is
// kept as it stands. The input method must forget it, or it would come back with the next key.
void InputField::commitComposition() {
    if (composing_.isEmpty())
        return;
    formats_.clear();
    // Emptied as it is inserted: were it still set when changed() measures, shownText() would hold
    // the same text twice.
    editor_.insert(std::exchange(composing_, {}));
    stage_.window().dropComposition();
    changed();
}

void InputField::pressed() {
    // positionUnderPointer() measures text() without the composition, so its answer would be off
    // while one is showing.
    if (!composing_.isEmpty())
        return;
    const auto moveCaret = [this](bool selecting) {
        editor_.moveTo(positionUnderPointer(), selecting);
        changed();
    };
    moveCaret(false);
    // Ends a drag whose release was never seen, whose listeners would otherwise stay beside the
    // new ones.
    evlmDrag.clear();
    // Listens on the stage, so that the selection goes on growing when the pointer leaves the
    // field.
    evlmDrag.add(stage_, events::mouseMove, [moveCaret](Event&) { moveCaret(true); });
    for (const EventType type : {events::mouseUp, events::releaseOutside})
        evlmDrag.add(stage_, type, [this](Event&) { evlmDrag.clear(); });
}

qsizetype InputField::positionUnderPointer() const {
    // The nearest gap between characters wins. With characters 20 wide, a pointer 29 into the text
    // gives the gap after the first, and one at 31 the gap after the second. Left of the text
    // gives 0, and beyond it the full length. Positions advance by whole characters, so the caret
    // doesn't land inside one that takes several code units.
    double remaining = globalToLocal(stage_.pointer()).x() - kGutter + scroll_;
    qsizetype position = 0;
    for (const QStringView character : charactersOf(text())) {
        const double width = font().measure(character);
        if (remaining < width / 2)
            break;
        remaining -= width;
        position += character.size();
    }
    return position;
}

bool InputField::isBeingEdited() const {
    // stage_ is there even while the field isn't on display, so stage() has to be asked first.
    if (!stage() || stage_.focus() != this)
        return false;
    for (const DisplayObject* object = this; object; object = object->parent())
        if (!object->visible())
            return false;
    return true;
}

void InputField::followFocus() {
    // editing_ has its new value before the body runs, since changed() takes the caret's state and
    // the blinking from it. The body runs once for each change, not at every frame.
    if (const bool editing = isBeingEdited(); editing != std::exchange(editing_, editing)) {
        commitComposition();
        evlmDrag.clear();
        changed();
        if (!editing)
            stage_.window().setInputMethod(false);
    }
    // Told again at each call, so that the candidates follow a field that moves on the stage.
    if (editing_)
        stage_.window().setInputMethod(true, reportedCaret());
}

void InputField::changed() {
    const double room = std::max(0.0, style_.size.width() - 2 * kGutter);
    // boxOf() has already taken off the gutter's place and the scrolling. Undoing both gives the
    // distance from the start of the text.
    const auto offset = [this](qsizetype position) {
        return boxOf(position, position).left() - kGutter + scroll_;
    };
    // While converting, the caret stands at the part being converted; what follows it in the
    // composition is shown as well where there is room.
    if (!composing_.isEmpty())
        scroll_ = std::max(scroll_, offset(editor_.caret() + composing_.size()) - room);
    const double caret = caretBox().left() - kGutter + scroll_;
    // The caret has the last word. With 122 of room and the caret at 200, scroll_ must lie between
    // 78 and 200, so a scroll_ of 100 stays as it is and the text doesn't jump.
    scroll_ = std::clamp(scroll_, caret - room, caret);
    // Leaves no gap at the right that text could fill: a text 150 wide in 122 of room scrolls by
    // 28 at most, and one that fits doesn't scroll. Whole pixels keep the glyphs from shifting
    // against the boxes.
    scroll_ = std::round(std::max(0.0, std::min(scroll_, font().measure(shownText()) - room)));
    caretLit_ = editing_;
    editing_ ? blink_.start(kBlinkTime) : blink_.stop();
    invalidate();
}

Font& InputField::font() const {
    if (!font_)
        font_ = stage_.fonts().font(style_.font);
    return *font_;
}

QString InputField::shownText() const {
    return QString(text()).insert(editor_.caret(), composing_);
}

QRectF InputField::boxOf(qsizetype from, qsizetype to) const {
    const QString shown = shownText();
    // Each edge is measured from the start of the text and rounded by itself, so that a box from 2
    // to 5 and one from 5 to 7 meet exactly. The position must lie within the shown text.
    const auto edge = [&](qsizetype position) {
        return std::round(kGutter - scroll_ + font().measure(QStringView(shown).first(position)));
    };
    const double size = std::round(font().size());
    return {edge(from), std::floor((style_.size.height() - size) / 2), edge(to) - edge(from), size};
}

QRectF InputField::markedBoxOf(qsizetype from, qsizetype to) const {
    return boxOf(from, to).adjusted(0, 0, 0, kLineRoom);
}

QRectF InputField::caretBox() const {
    // The input method counts its caret from the start of the composition: with the editor's caret
    // at 4 and the composition's at 2, it stands at 6.
    const qsizetype position = editor_.caret() + (composing_.isEmpty() ? 0 : composingCaret_);
    return boxOf(position, position).adjusted(0, 0, 1, 0);
}

// The candidates open just below it, so it holds the lines under a composition as well, and only
// while there is one. An input method may join a box of the same top and height to the one it was
// told before the composition began, and then open its candidates at the start of the two rather
// than under the part being converted.
QRectF InputField::reportedCaret() const {
    const QRectF caret = caretBox().adjusted(0, 0, 0, composing_.isEmpty() ? 0 : kLineRoom);
    return {localToGlobal(caret.topLeft()), localToGlobal(caret.bottomRight())};
}

void InputField::paintContent(QPainter& painter) const {
    painter.save();
    painter.setClipRect(contentBounds(), Qt::IntersectClip);
    painter.setPen(style_.color);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so half a pixel inwards keeps the whole frame within the
    // clip.
    if (style_.border)
        painter.drawRect(contentBounds().adjusted(0.5, 0.5, -0.5, -0.5));
    if (editing_)
        painter.fillRect(boxOf(editor_.selectionStart(), editor_.selectionEnd()),
                         QColor::fromRgba(kSelection));
    if (composing_.isEmpty())
        font().draw(painter, boxOf(0, 0).topLeft(), shownText(), style_.color);
    else
        paintComposition(painter);
    if (caretLit_)
        painter.fillRect(caretBox(), style_.color);
    painter.restore();
}

// As the input method marks it: the part being converted usually has colours of its own. With no
// marks at all, a plain line still tells the player that the text is not final.
void InputField::paintComposition(QPainter& painter) const {
    const qsizetype at = editor_.caret();
    const auto boxOfFormat = [&](const CompositionFormat& format) {
        return markedBoxOf(at + format.start, at + format.start + format.length);
    };
    // As high as the field, so that strokes reaching above or below the text's box aren't clipped
    // off, and in whole pixels, which a QRegion needs.
    const auto column = [&](const QRectF& box) {
        return QRectF(box.left(), 0, box.width(), style_.size.height()).toAlignedRect();
    };
    // Each pass draws the whole text from this one origin and clips it. Parts drawn separately
    // could shift against each other.
    const QPointF origin = boxOf(0, 0).topLeft();
    QRegion plain(column(contentBounds()));
    for (const CompositionFormat& format : formats_) {
        if (format.background.isValid())
            painter.fillRect(boxOfFormat(format), format.background);
        // Parts with a colour of their own are left out of the plain pass, or their smoothed edges
        // would show both colours.
        if (format.foreground.isValid())
            plain -= column(boxOfFormat(format));
    }
    painter.save();
    painter.setClipRegion(plain, Qt::IntersectClip);
    font().draw(painter, origin, shownText(), style_.color);
    painter.restore();
    for (const CompositionFormat& format : formats_) {
        if (!format.foreground.isValid())
            continue;
        painter.save();
        painter.setClipRect(column(boxOfFormat(format)), Qt::IntersectClip);
        font().draw(painter, origin, shownText(), format.foreground);
        painter.restore();
    }

    const auto drawLine = [&](const QRectF& box, CompositionFormat::Line line, QColor colour) {
        const double y = box.bottom() - kLineRoom;
        // Marks `on` pixels long, one every `period`.
        const auto dashes = [&](double on, double period) {
            // The last mark is cut at the end of the box: one 8 wide gets a dash of 3 at 0 and one
            // of 2 at 6.
            for (double x = box.left(); x < box.right(); x += period)
                painter.fillRect(QRectF(x, y, std::min(on, box.right() - x), 1), colour);
        };
        switch (line) {
        case CompositionFormat::Line::None:
            break;
        case CompositionFormat::Line::Solid:
            painter.fillRect(QRectF(box.left(), y, box.width(), 1), colour);
            break;
        case CompositionFormat::Line::Dashed:
            dashes(kDash, 2 * kDash);
            break;
        case CompositionFormat::Line::Dotted:
            dashes(kDot, 2 * kDot);
            break;
        case CompositionFormat::Line::Wavy:
            // The offsets run 2, 1, 0, 1 and begin again, so the wave takes up just the 3 pixels
            // of kLineRoom.
            for (int step = 0; box.left() + step < box.right(); ++step)
                painter.fillRect(QRectF(box.left() + step, y + std::abs(step % 4 - 2), 1, 1),
                                 colour);
            break;
        }
    };
    if (formats_.empty())
        drawLine(markedBoxOf(at, at + composing_.size()), CompositionFormat::Line::Solid,
                 style_.color);
    for (const CompositionFormat& format : formats_)
        drawLine(boxOfFormat(format), format.underline,
                 format.lineColor.isValid()    ? format.lineColor
                 : format.foreground.isValid() ? format.foreground
                                               : style_.color);
}

} // namespace kv
