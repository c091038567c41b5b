#include "layers/HtmlSurface.h"

#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"

#include <QPainter>

namespace kv {

namespace {

// An input method may join a caret box of the same top and height to the one it was told before the
// composition began, and open its candidates at the start of the two rather than under the part
// being converted; a page's caret keeps its height as it composes, so the box told grows by this.
constexpr double kComposingRoom = 3;

} // namespace

HtmlSurface::HtmlSurface(Stage& stage, Handlers handlers)
    : stage_(stage), handlers_(std::move(handlers)), settings_{stage.size()},
      view_(stage.loop().host().makeHtmlView(*this)) {
    setMouseEnabled(true);
    setTabEnabled(true);
    listenToPointer();
    listenToKeys();
}

HtmlSurface::~HtmlSurface() {
    if (editing_)
        stage_.window().setInputMethod(false);
}

void HtmlSurface::configure(const HtmlView::Settings& settings) {
    settings_ = settings;
    view_->configure(settings);
    invalidate();
}

void HtmlSurface::paintContent(QPainter& painter) const {
    const QImage picture = view_->picture();
    if (const QRect part = picture.rect() & QRect({}, settings_.size); !part.isEmpty())
        painter.drawImage(part, picture, part);
}

void HtmlSurface::wiredClicked(const QString& location, const QString& id) {
    stage_.loop().guarded(std::bind_front(handlers_.wiredClicked, location, id));
}

void HtmlSurface::wiredMissing(const QString& id) {
    stage_.loop().guarded(std::bind_front(handlers_.wiredMissing, id));
}

void HtmlSurface::scriptFailed(const HtmlScriptError& error) {
    stage_.loop().guarded(std::bind_front(handlers_.scriptFailed, error));
}

void HtmlSurface::listenToPointer() {
    evlm.add(*this, events::mouseMove, [this](Event&) {
        if (evlmHeld.empty())
            view_->pointerMoved(pointer());
    });
    evlm.add(*this, events::rollOut, [this](Event&) {
        if (evlmHeld.empty())
            view_->pointerLeft();
    });
    evlm.add(*this, events::mouseWheel, [this](Event& event) {
        view_->wheelTurned(event.as<MouseEvent>()->delta, pointer());
    });
    // The other buttons are left to the game.
    evlm.add(*this, events::mouseDown, std::bind_front(&HtmlSurface::pressed, this));
    evlm.add(*this, events::click, [this](Event& event) {
        if (pressedWired_)
            event.stopPropagation();
    });
}

// Until the release the document follows the pointer everywhere, as a scroll bar needs it to.
void HtmlSurface::pressed(Event& event) {
    // Judged before the document sees the press, which may move what lies under it.
    pressedWired_ = view_->isWiredAt(pointer());
    if (pressedWired_)
        event.stopPropagation();
    commitComposition();
    view_->pointerButton(true, pointer());
    evlmHeld.clear();
    evlmHeld.add(stage_, events::mouseMove, [this](Event&) { view_->pointerMoved(pointer()); });
    for (const EventType type : {events::mouseUp, events::releaseOutside}) {
        evlmHeld.add(*this, type, [this](Event&) {
            view_->pointerButton(false, pointer());
            evlmHeld.clear();
        });
    }
}

// The document rounds a position, and a pointer in the right half of the view's last column would
// be past its edge there: a press on a wired element at that edge would be the game's.
QPointF HtmlSurface::pointer() const {
    const QPointF local = globalToLocal(stage_.pointer());
    return {std::floor(local.x()), std::floor(local.y())};
}

void HtmlSurface::listenToKeys() {
    for (const EventType type : {events::focusIn, events::focusOut}) {
        evlm.add(*this, type, [this](Event& event) {
            if (event.type() == events::focusOut)
                commitComposition();
            view_->setFocused(event.type() == events::focusIn);
            followCaret();
        });
    }
    evlm.add(*this, events::keyDown, [this](Event& event) {
        view_->key(event.as<KeyboardEvent>()->key, true);
        event.preventDefault(); // Tab moves within the document
        if (caret())
            event.stopPropagation();
    });
    evlm.add(*this, events::keyUp,
             [this](Event& event) { view_->key(event.as<KeyboardEvent>()->key, false); });
    evlm.add(*this, events::textInput, [this](Event& event) {
        const auto& input = *event.as<TextInputEvent>();
        view_->textComposed(input.committed, input.composing, input.caret, input.formats);
        composing_ = input.composing;
        if (const std::optional<QRectF> box = caret())
            stage_.window().compositionChanged(reportedCaret(*box));
    });
    // Some input methods forget what they were composing when the window loses the keys, and
    // erase it from the box when they come back.
    evlm.add(stage_, events::deactivate, [this](Event&) { commitComposition(); });
    // The caret cannot move, nor the page be hidden, without a frame being drawn.
    evlm.add(stage_.loop(), events::render, [this](Event&) { followCaret(); });
}

std::optional<QRectF> HtmlSurface::caret() const {
    if (stage_.focus() != this || !parent()->visible())
        return {};
    return view_->inputState().caret;
}

QRectF HtmlSurface::reportedCaret(const QRectF& caret) const {
    const QRectF box = caret.adjusted(0, 0, 0, composing_.isEmpty() ? 0 : kComposingRoom);
    return {localToGlobal(box.topLeft()), localToGlobal(box.bottomRight())};
}

void HtmlSurface::followCaret() {
    const std::optional<QRectF> box = caret();
    if (box) {
        stage_.window().setInputMethod(true, reportedCaret(*box));
    } else if (editing_) {
        commitComposition();
        stage_.window().setInputMethod(false);
    }
    editing_ = box.has_value();
}

// Whatever the player saw in the box is what it holds, so a composition that is cut short, by a
// press or by the keys going elsewhere, in the game or to another window, is kept as it stands. The
// input method must forget it: left to itself, the page's engine has the input method commit it on
// a press, and one that answers the reset which comes with that by committing again has the page
// take it twice.
void HtmlSurface::commitComposition() {
    if (composing_.isEmpty())
        return;
    view_->textComposed(std::exchange(composing_, {}), {}, 0, {});
    stage_.window().dropComposition();
}

} // namespace kv
