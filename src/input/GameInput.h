#pragma once

// Adopts one game controller, shows its controls to scripts as tmp variables, and lets its buttons
// click the image button that has the focus.

#include "core/Table.h"
#include "runtime/loop/EventListenerMng.h"
#include "runtime/loop/GameController.h"

namespace kv {

class DisplayObject;
class FrameLoop;

class GameInput {
public:
    GameInput(FrameLoop& loop, Table& tmp);
    ~GameInput();

    // Adopts a connected controller unless there is one already. The host is not asked about
    // controllers before the first call, which keeps that cost out of start-up.
    void reserveGameInput();
    // While `me` has the focus, the first, third, fifth... button sends it a mouse event.
    void rsvBtnEvt4GameBtn(EventListenerMng& evlm, DisplayObject& me, EventType sClickEvtName);

    // Each sends a change event for every change of a button, or of an axis.
    EventDispatcher shpEvtGameBtn;
    EventDispatcher shpEvtGameStick;

private:
    void controllersChanged(const std::vector<GameController>& now);
    void adopt(const GameController& controller);
    void letGo();
    void refreshGameInput();
    int fncGameAxis();
    void set(const QString& name, Value value);

    FrameLoop& loop_;
    Table& tmp_;
    bool canUseGameInp;
    bool watching_ = false;
    std::vector<GameController> connected_;
    std::optional<GameController> adopted_;
    QString sGameButtons; // a digit for each button, the last button first
};

} // namespace kv
