#pragma once

// An HTML view as a display object: it shows the view's picture, and hands the view the input that
// the stage routes here. That input goes on to the game as it would from any layer, except for a
// press on a wired element and the keys typed into a text box, which are the document's alone.

#include "runtime/display/Stage.h"
#include "runtime/loop/EventListenerMng.h"
#include "runtime/loop/HtmlView.h"

namespace kv {

class HtmlSurface : public DisplayObject, private HtmlViewListener {
public:
    // What the document reports; see HtmlViewListener. What they throw is an uncaught error.
    struct Handlers {
        std::function<void(const QString& location, const QString& id)> wiredClicked;
        std::function<void(const QString& id)> wiredMissing;
        std::function<void(const HtmlScriptError&)> scriptFailed;
    };

    // As large as the stage. Fails with an Error where the host cannot make a view.
    HtmlSurface(Stage& stage, Handlers handlers);
    ~HtmlSurface() override;

    HtmlView& view() { return *view_; }
    const HtmlView::Settings& settings() const { return settings_; }
    void configure(const HtmlView::Settings& settings);

private:
    QRectF contentBounds() const override { return {{}, settings_.size}; }
    void paintContent(QPainter& painter) const override;
    QString cursorAt(QPointF) const override { return view_->inputState().cursor; }

    void pictureChanged() override { invalidate(); }
    void wiredClicked(const QString& location, const QString& id) override;
    void wiredMissing(const QString& id) override;
    void scriptFailed(const HtmlScriptError& error) override;

    void listenToPointer();
    void listenToKeys();
    void pressed(Event& event);
    // The pixel of the view that the pointer is in, which is where the stage found it.
    QPointF pointer() const;
    // Null unless the player is typing into the document.
    std::optional<QRectF> caret() const;
    // The caret as the input method is told it, on the stage.
    QRectF reportedCaret(const QRectF& caret) const;
    void followCaret();
    void commitComposition();

    Stage& stage_;
    Handlers handlers_;
    HtmlView::Settings settings_;
    std::unique_ptr<HtmlView> view_;
    bool editing_ = false;
    bool pressedWired_ = false; // the last press landed on a wired element
    QString composing_;         // as the document was last given it
    EventListenerMng evlm;
    EventListenerMng evlmHeld;
};

} // namespace kv
