/*
 * Takes reports of connected controllers from the host and turns those of one adopted controller
 * into tmp variables and change events. Each report first settles which controller is adopted,
 * then rewrites the variables, and only then dispatches, so listeners read the new state. Button
 * listeners work from `sGameButtons`, which is rebuilt on every refresh.
 */
#include "input/GameInput.h"

#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"

namespace kv {

namespace {

// Directions are numbered as on a numeric keypad.
constexpr int kCentre = 5;
// Indexed by the first axis plus three times the last, plus 4: axes -1 and -1 give index 0 and so
// 7, axes 1 and 0 give index 5 and so 6.
constexpr int hGameInpCtrlToKeys[] = {7, 8, 9, 4, 5, 6, 1, 2, 3};

QString variable(const QString& name) {
    return u"const.kv.gameinp."_s + name;
}

} // namespace

GameInput::GameInput(FrameLoop& loop, Table& tmp)
    : loop_(loop), tmp_(tmp), canUseGameInp(loop.host().facts().hasGameControllers) {
    // Gives the variables their values for no controller, so scripts can read them before one is
    // adopted.
    letGo();
}

GameInput::~GameInput() {
    // The host's callback points to this object and must not outlive it.
    if (watching_)
        loop_.host().watchGameControllers(nullptr);
}

void GameInput::reserveGameInput() {
    // Where controllers are not supported the exchange is not reached, so `watching_` stays false
    // and the destructor leaves the host alone.
    if (canUseGameInp && !std::exchange(watching_, true))
        loop_.host().watchGameControllers(
            loop_.callback([this](const auto& now) { controllersChanged(now); }));
    // Needed for a controller that was already connected when the adopted one went away: a report
    // adopts only newcomers.
    if (!adopted_ && !connected_.empty())
        adopt(connected_.front());
}

void GameInput::rsvBtnEvt4GameBtn(EventListenerMng& evlm, DisplayObject& me,
                                  EventType sClickEvtName) {
    evlm.add(shpEvtGameBtn, events::change, [this, &me, sClickEvtName](Event&) {
        // The last button comes first in the string, so this finds the lowest-numbered pressed
        // button. Of three buttons, "100" gives 3 - 0 = 3, which is odd and clicks; "010" gives 2
        // and does not. A release that leaves no button down finds no '1' and sends nothing.
        const qsizetype first = sGameButtons.lastIndexOf(u'1');
        if (me.stage() && me.stage()->focus() == &me && first >= 0 &&
            (sGameButtons.size() - first) % 2 == 1)
            me.dispatch(MouseEvent(sClickEvtName));
    });
}

void GameInput::controllersChanged(const std::vector<GameController>& now) {
    const std::vector<GameController> before = std::exchange(connected_, now);
    // Let go before the loop, so that a newcomer in the same report can take over.
    if (adopted_ && std::ranges::count(now, adopted_->id, &GameController::id) == 0)
        letGo();
    for (const GameController& controller : now)
        if (!adopted_ && std::ranges::count(before, controller.id, &GameController::id) == 0)
            adopt(controller);
    // From here on the adopted controller is sure to be in `now`, so the search for its id
    // succeeds. One adopted just above equals its entry and announces no change.
    if (!adopted_)
        return;

    // All changes are taken in before any is announced: two axes moving at once are a diagonal.
    const GameController old =
        std::exchange(*adopted_, *std::ranges::find(now, adopted_->id, &GameController::id));
    refreshGameInput();
    for (std::size_t i = 0; i < old.controls.size(); ++i)
        if (old.controls[i] != adopted_->controls.at(i))
            (old.controls[i].isButton ? shpEvtGameBtn : shpEvtGameStick).dispatch(events::change);
}

void GameInput::adopt(const GameController& controller) {
    adopted_ = controller;
    set(u"enabled"_s, true);
    set(u"count"_s, controller.controls.size());
    for (std::size_t i = 0; i < controller.controls.size(); ++i)
        set(u"%1.isBtn"_s.arg(i), controller.controls[i].isButton);
    refreshGameInput();
}

void GameInput::letGo() {
    adopted_.reset();
    sGameButtons.clear();
    set(u"enabled"_s, false);
    set(u"count"_s, 0);
    set(u"stick"_s, kCentre);
    set(u"buttons"_s, sGameButtons);
    // Removed, not zeroed, because a controller with fewer than two axes does not write them.
    tmp_.remove(variable(u"axis0"_s));
    tmp_.remove(variable(u"axis1"_s));
}

void GameInput::refreshGameInput() {
    sGameButtons.clear();
    for (std::size_t i = 0; i < adopted_->controls.size(); ++i) {
        const int value = toInt32(adopted_->controls[i].value);
        set(QString::number(i), value);
        if (adopted_->controls[i].isButton)
            sGameButtons.prepend(QString::number(value));
    }
    set(u"stick"_s, fncGameAxis());
    set(u"buttons"_s, sGameButtons);
}

// The first axis and the last make the direction.
int GameInput::fncGameAxis() {
    std::vector<int> axes;
    for (const GameController::Control& control : adopted_->controls)
        if (!control.isButton)
            axes.push_back(toInt32(control.value));
    if (axes.size() < 2)
        return kCentre;
    set(u"axis0"_s, axes.front());
    set(u"axis1"_s, axes.back());
    const int key = axes.front() + 3 * axes.back();
    // Axis values beyond -1 to 1 can lead outside the table; such sums count as centre.
    return std::abs(key) <= 4 ? hGameInpCtrlToKeys[key + 4] : kCentre;
}

void GameInput::set(const QString& name, Value value) {
    tmp_.set(variable(name), std::move(value));
}

} // namespace kv
