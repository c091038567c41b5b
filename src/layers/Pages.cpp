/*
 * Keeps a layer's two pages on the stage and routes tags and records to the right one. Logical
 * visibility is what the script asked for; showFore applies it to the display object of the fore
 * page, while a back page just remembers it. If the class has no back page, both pointers share
 * one object, which is then recorded and played back twice.
 */
#include "layers/Pages.h"

#include "core/Error.h"
#include "layers/Layer.h"
#include "script/Attributes.h"

namespace kv {

QString sideName(Side side) {
    return side == Side::Fore ? u"fore"_s : u"back"_s;
}

Side argChk_page(Table& hArg, Side def) {
    const QString name = hArg.text(u"page", sideName(def));
    if (name != u"fore" && name != u"back")
        throw Raised(u"属性 page【%1】が不正です"_s.arg(name));
    hArg.set(u"page", name);
    return name == u"fore" ? Side::Fore : Side::Back;
}

Pages::Pages(QString name, Sprite& root, PageClass& pageClass)
    : name_(std::move(name)), class_(pageClass), fore_(pageClass.makePage()),
      back_(pageClass.hasBackPage() ? pageClass.makePage() : fore_) {
    const auto place = [&](DisplayObject& page, QStringView number) {
        page.setVisible(false);
        page.setName(u"l:%1,p:%2"_s.arg(name_, number));
        root.addChild(page.shared_from_this());
    };
    // The back page is added first and so lies beneath the fore page.
    if (!isSinglePage())
        place(back_->object(), u"1");
    place(fore_->object(), u"0");
}

Pages::~Pages() {
    for (ILayer* page : {fore_.get(), back_.get()}) {
        clearWhole(*page);
        page->object().removeFromParent();
    }
}

void Pages::lay(Table& hArg) {
    ILayer& target = getPage(hArg);
    target.set_visible(argChk_Boolean(hArg, u"visible", target._visible()));
    if (&target == fore_.get())
        showFore();
    target.lay(hArg);
}

void Pages::showFore() {
    fore_->object().setVisible(fore_->_visible());
}

void Pages::transPage(LoadMng& group) {
    // Only the pointers swap: stage positions and object names stay with the objects.
    std::swap(fore_, back_);
    back_->copy(*fore_, group);
}

void Pages::recordAMF(ByteWriter& out) const {
    fore_->recordAMF(out);
    back_->recordAMF(out);
}

void Pages::playbackAMF(ByteReader& in, LoadMng& group) {
    fore_->playbackAMF(in, group);
    back_->playbackAMF(in, group);
}

void Pages::checkAMF(ByteReader& in) const {
    fore_->checkAMF(in);
    back_->checkAMF(in);
}

} // namespace kv
