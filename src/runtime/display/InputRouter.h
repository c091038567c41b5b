#pragma once

// The stage's ear at the window: finds the object that each input is meant for, and keeps what has
// to be remembered between inputs (hover, presses, the focus, a drag). Any listener may take any
// object off the stage, so objects are remembered only until forget() is called for them.

#include "runtime/display/DisplayObject.h"
#include "runtime/display/InputEvents.h"

#include <array>

namespace kv {

class InputRouter : public WindowListener {
public:
    explicit InputRouter(Stage& stage) : stage_(stage) {}

    QPointF pointer() const { return pointer_; }
    DisplayObject* focus() const { return focus_; }
    void setFocus(DisplayObject* object);
    // Empty lets the object under the pointer choose.
    void setCursor(const QString& shape);
    void startDrag(DisplayObject& object, std::optional<QRectF> bounds);
    void stopDrag(const DisplayObject& object);

    // Sends the roll-overs and roll-outs for what now lies under the pointer.
    void updateHover();
    // The object has left the stage. It gets no event for that.
    void forget(const DisplayObject& object);

    void pointerMoved(QPointF position) override;
    void pointerEntered(QPointF position) override;
    void pointerPressed(MouseButton button, QPointF position) override;
    void pointerReleased(MouseButton button, QPointF position) override;
    void pointerLeft() override;
    void wheelTurned(int delta, QPointF position) override;
    void keyPressed(const KeyStroke& key) override;
    void keyReleased(const KeyStroke& key) override;
    void textComposed(const QString& committed, const QString& composing, int caret,
                      const std::vector<CompositionFormat>& formats) override;
    void touched(TouchPhase phase, int id, bool isPrimary, QPointF position) override;
    void activationChanged(bool active) override;
    void orientationChanged(const QString& before, const QString& after) override;
    void windowMoved() override;
    bool closeRequested() override;

private:
    struct Hit {
        bool touched = false;
        DisplayObject* target = nullptr; // null when what was touched takes no input
    };

    struct Drag {
        DisplayObject* object;
        QPointF offset;
        std::optional<QRectF> bounds;
    };

    Hit hitTest(DisplayObject& object, const QTransform& parentToStage) const;
    void movePointer(QPointF position);
    DisplayObject& pointerTarget() const;
    DisplayObject& keyTarget() const;
    void updateCursor();
    void moveFocus(bool backwards);
    static void gatherTabStops(DisplayObject& object, std::vector<DisplayObject*>& stops);
    bool send(DisplayObject& target, Event&& event);

    Stage& stage_;
    QPointF pointer_;
    bool pointerInside_ = false;
    std::vector<DisplayObject*> hovered_;     // from the outermost inwards, without the stage
    std::array<DisplayObject*, 3> pressed_{}; // by MouseButton
    DisplayObject* focus_ = nullptr;
    std::optional<Drag> drag_;
    QString chosenCursor_;
    QString shownCursor_ = u"arrow"_s;
};

} // namespace kv
