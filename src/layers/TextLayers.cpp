/*
 * Runs the message layers: it makes their pages, tracks which layer is current and handles the
 * tags that write to or clear them. Tag handlers find their page through getTxtLayer, which falls
 * back to the current layer, act on it, and then copy text or a page break to the message log if
 * the current layer is concerned. The shared text context and character delay are handed to each
 * page made here.
 */
#include "layers/TextLayers.h"

#include "core/Error.h"
#include "script/Attributes.h"

namespace kv {
namespace {

// In the message log.
constexpr QChar kPageBreak = u'\f';

} // namespace

TextLayers::TextLayers(LayerStack& stack)
    : stack_(stack), context_(stack.context()),
      text_({context_.stage, context_.gateway, context_.facts, context_.hTag, context_.scopes,
             context_.myTrace, context_.addEvent, context_.recText}) {
    const auto define = [this](Key name, auto handler) {
        context_.hTag.set(name, [handler](Table& hArg) {
            handler(hArg);
            return false;
        });
    };
    define(u"enable_event", std::bind_front(&TextLayers::enable_event, this));
    define(u"clear_text", std::bind_front(&TextLayers::clear_text, this));
    define(u"er", std::bind_front(&TextLayers::er, this));
    define(u"r", std::bind_front(&TextLayers::r, this));
    define(u"ruby", std::bind_front(&TextLayers::ruby, this));
    define(u"ruby2", std::bind_front(&TextLayers::ruby2, this));
    define(u"autowc", std::bind_front(&CharacterDelay::autowc, &delay_));
    context_.scopes.save.set(kMesLayer, QString());
}

std::shared_ptr<ILayer> TextLayers::makePage() {
    return std::make_shared<TxtLayer>(context_, text_, delay_);
}

void TextLayers::layerAdded(Pages& layer) {
    // The flag is set before [current] is called, because current() starts with fncChkTxtLay(),
    // which raises while the flag is false.
    if (!std::exchange(hasLayer_, true))
        context_.hTag.call(u"current", {{u"layer", layer.name()}});
    storeEnabled(layer.name(), true);
}

void TextLayers::layerClearing(const Pages& layer, const Table& hArg) {
    // The log follows the current layer only, and clearing just its back page removes nothing the
    // player has been reading.
    if (&layer == pgTxtlay && hArg.text(u"page") != u"back")
        context_.recText(kPageBreak);
}

void TextLayers::fncChkTxtLay() const {
    if (!hasLayer_)
        throw Raised(
            u"文字レイヤーがありません。文字表示や操作する前に、[add_lay layer=（レイヤ名） class=txt]で文字レイヤを追加して下さい"_s);
}

void TextLayers::current(Table& hArg) {
    fncChkTxtLay();
    const QString layer = requiredText(hArg, u"current", u"layer");
    // The returned page is not needed. The call resolves the name as a TxtLayer before pgTxtlay
    // changes, which the static_cast in getCurrentTxtlayFore() relies on.
    getTxtLayer(hArg);
    pgTxtlay = stack_.find(layer);
    context_.scopes.save.set(kMesLayer, layer);
}

TxtLayer* TextLayers::getCurrentTxtlayFore() const {
    return pgTxtlay ? &static_cast<TxtLayer&>(pgTxtlay->fore()) : nullptr;
}

TxtLayer& TextLayers::getCurrentTxtlayForeNeedErr() const {
    fncChkTxtLay();
    return *getCurrentTxtlayFore();
}

TxtLayer& TextLayers::getTxtLayer(Table& hArg) const {
    fncChkTxtLay();
    return stack_.getPageAs<TxtLayer>(hArg, strTxtlay(), className());
}

bool TextLayers::isTxtLayer(Table& hArg) const {
    return dynamic_cast<TxtLayer*>(&stack_.argChk_layer(hArg, strTxtlay()).getPage(hArg));
}

void TextLayers::foreachRedrawTxtLayBack(double factor) const {
    // The stack holds layers of other classes too, so the cast picks out the text pages.
    for (const Pages* layer : stack_.all())
        for (const Side side : {Side::Fore, Side::Back})
            if (auto* page = dynamic_cast<TxtLayer*>(&layer->page(side)))
                page->reloadLayBack(factor);
}

void TextLayers::storeEnabled(const QString& layer, bool enabled) const {
    context_.scopes.save.set(u"const.kv.layer.%1.enabled"_s.arg(layer), enabled);
}

void TextLayers::enable_event(Table& hArg) const {
    TxtLayer& page = getTxtLayer(hArg);
    const bool enabled = argChk_Boolean(hArg, u"enabled", true);
    page.setEnabled(enabled);
    // Must follow getTxtLayer(), which writes the layer's name back into hArg when the tag left it
    // out.
    storeEnabled(hArg.text(u"layer"), enabled);
}

void TextLayers::clear_text(Table& hArg) const {
    TxtLayer& page = getTxtLayer(hArg);
    // Compares pages, not layer names: clearing the current layer's back page adds no page break.
    if (&page == getCurrentTxtlayFore())
        context_.recText(kPageBreak);
    page.clearText();
}

void TextLayers::er(Table& hArg) const {
    fncChkTxtLay();
    if (argChk_Boolean(hArg, u"rec_page_break", true))
        context_.recText(kPageBreak);
    // Clears both pages of the current layer whatever `page` says, with the tag's attributes
    // passed on to each.
    pgTxtlay->fore().clearLay(hArg);
    pgTxtlay->back().clearLay(hArg);
}

void TextLayers::r(Table& hArg) const {
    getTxtLayer(hArg).tagR();
    if (namesCurrent(hArg))
        context_.recText(u"\n"_s);
}

void TextLayers::ruby(Table& hArg) const {
    const QString text = requiredText(hArg, u"ruby", u"text");
    getTxtLayer(hArg).tagRuby(text);
    if (namesCurrent(hArg))
        context_.recText4ruby1(text);
}

void TextLayers::ruby2(Table& hArg) const {
    const QString t = requiredText(hArg, u"ruby2", u"t");
    const QString r = requiredText(hArg, u"ruby2", u"r");
    getTxtLayer(hArg).tagRuby2(t, r);
    // Logged in inline ruby notation: t=漢字 with r=かんじ becomes ｜漢字《かんじ》. Giving arg() both strings
    // at once fills the marks in one pass, so a %2 inside `t` stays as text.
    if (namesCurrent(hArg))
        context_.recText(u"｜%1《%2》"_s.arg(t, r));
}

} // namespace kv
