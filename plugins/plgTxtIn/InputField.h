#pragma once

// A one-line field that the player types into. While it has the focus and can be seen, the system's
// input method is on: what is being composed shows at the caret as the input method marks it, and
// joins the text when it is committed, or when the field is left, hidden or read, or the window
// loses the keys, whichever comes first. The keys that the field uses go no further, so that typing
// a name does not set off the game's own keys.

#include "LineEditor.h"
#include "runtime/display/Fonts.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/EventListenerMng.h"
#include "runtime/loop/Timer.h"

namespace kv {

class InputField : public DisplayObject {
public:
    struct Style {
        FontRequest font{.size = 22};
        QColor color = Qt::black;
        QSizeF size{128, 25};
        bool border = false;
    };

    explicit InputField(Stage& stage);

    void setStyle(Style style);
    void setLimits(Restriction restriction, std::size_t maxChars);
    // With what is still being composed taken as typed.
    const QString& value();
    void setText(QString text);

    // Runs for Enter, unless that ends a composition.
    std::function<void()> onEnter;

protected:
    QRectF contentBounds() const override { return {{}, style_.size}; }
    void paintContent(QPainter& painter) const override;
    QString cursorAt(QPointF) const override { return u"ibeam"_s; }
    void stageChanged() override { followFocus(); }

private:
    void keyPressed(Event& event);
    // False for a key that means nothing here.
    bool edit(const KeyStroke& key);
    bool runShortcut(unsigned keyCode);
    void compose(const TextInputEvent& input);
    // The only way a composition joins the text other than by the input method's commit.
    void commitComposition();
    void pressed();
    qsizetype positionUnderPointer() const;

    bool isBeingEdited() const;
    void followFocus();
    // Brings the caret into view, lit.
    void changed();

    Font& font() const;
    // With the composition in it.
    QString shownText() const;
    // Of a stretch of the shown text, in the field's coordinates.
    QRectF boxOf(qsizetype from, qsizetype to) const;
    // The same with the room below it where a composition's lines are drawn.
    QRectF markedBoxOf(qsizetype from, qsizetype to) const;
    QRectF caretBox() const;
    // What the input method is told of the caret, on the stage.
    QRectF reportedCaret() const;
    void paintComposition(QPainter& painter) const;
    const QString& text() const { return editor_.text(); }

    Stage& stage_;
    Style style_;
    mutable FontPtr font_;
    LineEditor editor_;
    QString composing_;
    qsizetype composingCaret_ = 0;
    std::vector<CompositionFormat> formats_;
    double scroll_ = 0;
    bool editing_ = false;
    bool caretLit_ = false;
    Timer blink_;
    EventListenerMng evlm;
    EventListenerMng evlmDrag;
};

} // namespace kv
