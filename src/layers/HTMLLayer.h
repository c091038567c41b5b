#pragma once

#include "layers/HtmlSurface.h"
#include "layers/Layer.h"
#include "runtime/loop/Lifetime.h"

namespace kv {

// The one page of an HTML layer. It shows a document, turns clicks on the elements that `onclick`
// names into a script event, and lets the script read and write the document's globals and
// elements. A document's state cannot be recorded, so loading a bookmark leaves the page empty.
class HTMLLayer : public Layer {
public:
    using Layer::Layer;

    void lay(Table& hArg) override;
    void draw(QImage& bitmap) const override;
    void clearLay(Table& hArg) override;

    bool changed() const override { return false; }
    void resetChange() override {}
    void copy(const ILayer&, LoadMng&) override {}
    void recordAMF(ByteWriter&) const override {}
    void playbackAMF(ByteReader&, LoadMng&) override { clearWhole(*this); }
    void checkAMF(ByteReader&) const override {}
    QString dump() const override { return Layer::dump() + u" path:"_s + _path; }

    const QString& path() const { return _path; }

    void exist_html(const Table& hArg);
    void let_html(Table& hArg);
    void set_html(const Table& hArg);

private:
    void makeView();
    void applySettings(Table& hArg);
    void load(const Table& hArg);
    QUrl address() const;
    void setUrlVariable(const Value& url) const;
    void traceScriptError(const HtmlScriptError& error) const;

    void requireView(Key tag) const;
    HtmlView::Answer ask(Key tag, HtmlView::Request request, const QString& name,
                         const QString& text = {}) const;
    // These two fail when the document has no such thing, and mirror its value in a variable.
    void mirrorGlobal(Key tag, HtmlView::Request request, const Table& hArg) const;
    void mirrorElement(Key tag, HtmlView::Request request, const Table& hArg) const;

    std::shared_ptr<HtmlSurface> ldrHtm;
    QString _path;
    QString layer;
    Lifetime loading_;
};

} // namespace kv
