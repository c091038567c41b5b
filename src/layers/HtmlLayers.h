#pragma once

#include "layers/LayerStack.h"

namespace kv {

class HTMLLayer;

// The class "htm", and the tags that talk to a layer's document: by default, the first layer's.
class HtmlLayers : public PageClass {
public:
    explicit HtmlLayers(LayerStack& stack);

    QString className() const override { return u"HTMLLayer"_s; }
    bool isAvailable() const override;
    bool hasBackPage() const override { return false; }
    std::shared_ptr<ILayer> makePage() override;
    void layerAdded(Pages& layer) override;

private:
    HTMLLayer& pageFor(Table& hArg) const;

    LayerStack& stack_;
    QString strHtmlay;
};

} // namespace kv
