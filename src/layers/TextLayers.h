#pragma once

#include "layers/LayerStack.h"
#include "layers/TxtLayer.h"

namespace kv {

// The class "txt": message layers, what they share, and the tags that work on their pages. One of
// them is the current text layer, which gets the script's plain text and feeds the message log.
class TextLayers : public PageClass {
public:
    explicit TextLayers(LayerStack& stack);

    QString className() const override { return u"TxtLayer"_s; }
    std::shared_ptr<ILayer> makePage() override;
    // The first one is made current through the tag table's [current].
    void layerAdded(Pages& layer) override;
    void layerClearing(const Pages& layer, const Table& hArg) override;

    TextContext& textContext() { return text_; }
    CharacterDelay& delay() { return delay_; }

    void current(Table& hArg);
    // Null while there is no text layer.
    TxtLayer* getCurrentTxtlayFore() const;
    TxtLayer& getCurrentTxtlayForeNeedErr() const;
    // The page that `layer` and `page` name: by default, the current text layer's fore page.
    TxtLayer& getTxtLayer(Table& hArg) const;
    bool isTxtLayer(Table& hArg) const;
    void foreachRedrawTxtLayBack(double factor) const;

private:
    void fncChkTxtLay() const;
    QString strTxtlay() const { return pgTxtlay ? pgTxtlay->name() : QString(); }
    // Once getTxtLayer() has written the layer's name back.
    bool namesCurrent(const Table& hArg) const { return hArg.text(u"layer") == strTxtlay(); }
    void storeEnabled(const QString& layer, bool enabled) const;

    void enable_event(Table& hArg) const;
    void clear_text(Table& hArg) const;
    void er(Table& hArg) const;
    void r(Table& hArg) const;
    void ruby(Table& hArg) const;
    void ruby2(Table& hArg) const;

    LayerStack& stack_;
    PageContext& context_;
    TextContext text_;
    CharacterDelay delay_;
    bool hasLayer_ = false;
    Pages* pgTxtlay = nullptr;
};

} // namespace kv
