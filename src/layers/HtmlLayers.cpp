/*
 * Registers three script tags and sends each call to the HTMLLayer page that pageFor picks,
 * falling back on the first layer added.
 */
#include "layers/HtmlLayers.h"

#include "layers/HTMLLayer.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"

namespace kv {

HtmlLayers::HtmlLayers(LayerStack& stack) : stack_(stack) {
    // The handler's type is left open because let_html takes a changeable table and the others a
    // const one. The stored function holds this, so the object must outlive its tags.
    const auto define = [this](Key name, auto handler) {
        stack_.context().hTag.set(name, [this, handler](Table& hArg) {
            (pageFor(hArg).*handler)(hArg);
            return false;
        });
    };
    define(u"exist_html", &HTMLLayer::exist_html);
    define(u"let_html", &HTMLLayer::let_html);
    define(u"set_html", &HTMLLayer::set_html);
}

bool HtmlLayers::isAvailable() const {
    const PageContext& context = stack_.context();
    return context.facts.isAIR && context.stage.loop().host().facts().hasHtmlView;
}

std::shared_ptr<ILayer> HtmlLayers::makePage() {
    return std::make_shared<HTMLLayer>(stack_.context());
}

void HtmlLayers::layerAdded(Pages& layer) {
    if (strHtmlay.isEmpty())
        strHtmlay = layer.name();
}

HTMLLayer& HtmlLayers::pageFor(Table& hArg) const {
    // Overrides any page given, as these layers have no back page.
    hArg.set(u"page", u"fore");
    return stack_.getPageAs<HTMLLayer>(hArg, strHtmlay, className());
}

} // namespace kv
