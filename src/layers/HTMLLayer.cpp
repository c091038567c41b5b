/*
 * Runs one HTML document inside a layer and connects it with script variables. A lay with url
 * discards the old view, builds a new HtmlSurface and loads the document; a lay without url only
 * changes the settings of the view that is there. Clicks come back through the surface's handlers
 * as variables and a complete event. The exist_html, let_html and set_html calls put a question to
 * the view through ask and leave the answer in a variable, so they need an earlier lay with url.
 */
#include "layers/HTMLLayer.h"

#include "assets/Gateway.h"
#include "assets/LoadMng.h"
#include "core/Error.h"
#include "runtime/display/Compositor.h"
#include "script/Attributes.h"
#include "script/EventAttributes.h"

namespace kv {

namespace {

using Request = HtmlView::Request;

constexpr QStringView kExtensions = u"htm_|html_|htm|html";
constexpr QStringView kEncipheredExtensions = u"htm_|html_";
constexpr QStringView kPackScheme = u"pack";
constexpr double kLongestSide = 8192;

} // namespace

void HTMLLayer::lay(Table& hArg) {
    if (!hArg.has(u"url")) {
        Layer::lay(hArg);
        // Without url there must be a view already, since applySettings reads its current
        // settings.
        requireView(u"lay");
        return applySettings(hArg);
    }
    // Clearing uses the old value of layer to null the old URL variable, so it has to come before
    // layer is assigned below. The new variable's name in turn needs the new value.
    clearLay(hArg);
    Layer::lay(hArg);
    makeView();
    layer = hArg.text(u"layer");
    setUrlVariable(hArg.get(u"url"));
    applySettings(hArg);
    addChild(ldrHtm);
    // The event is registered before loading starts, so it is in place when the document can first
    // be clicked.
    context().addEvent(*this, events::complete, eventRegistration(hArg));
    load(hArg);
}

void HTMLLayer::makeView() {
    const auto clicked = [this](const QString& location, const QString& id) {
        // Both variables are set before the dispatch, so that whatever handles the event finds
        // this click's values in them.
        context().scopes.tmp.set(u"const.kv.eventArg.html.location", location);
        context().scopes.tmp.set(u"const.kv.eventArg.html.id", id);
        dispatch(events::complete);
    };
    const auto missing = [](const QString& id) {
        throw Raised(
            u"[lay] HTMLLayerで属性onclickに存在しない要素【%1】が指定されています"_s.arg(id));
    };
    try {
        ldrHtm = std::make_shared<HtmlSurface>(
            context().stage,
            HtmlSurface::Handlers{clicked, missing,
                                  std::bind_front(&HTMLLayer::traceScriptError, this)});
    } catch (const Error& error) {
        throw Raised(u"[lay] HTML表示用のライブラリを読み込めません（%1）"_s.arg(error.message()));
    }
}

void HTMLLayer::applySettings(Table& hArg) {
    // A side that is not given keeps its present value. Others are clamped to 0 through 8192 and
    // lose their fraction: 10000 becomes 8192, -5 becomes 0 and 640.7 becomes 640.
    const auto side = [&hArg](Key name, int now) {
        return int(std::clamp(argChk_Num(hArg, name, now), 0.0, kLongestSide));
    };
    const HtmlView::Settings& now = ldrHtm->settings();
    // Size and background carry over from one lay to the next. The two cache settings do not: when
    // left out they go back to true and false.
    ldrHtm->configure(
        {.size = {side(u"width", now.size.width()), side(u"height", now.size.height())},
         .paintsDefaultBackground =
             argChk_Boolean(hArg, u"paints_default_background", now.paintsDefaultBackground),
         .cacheResponse = argChk_Boolean(hArg, u"cache_response", true),
         .useCache = argChk_Boolean(hArg, u"use_cache", false)});
}

void HTMLLayer::load(const Table& hArg) {
    Gateway& gateway = context().gateway;
    const QString url = hArg.text(u"url");
    // address() works from _path, so the search has to come before the document is built.
    _path = gateway.searchTable().searchPath(url, kExtensions);

    HtmlView::Document document{address()};
    if (hArg.has(u"onclick"))
        document.wired = hArg.text(u"onclick").split(u',');
    // A pack has no folders, so there a file is known by its name alone.
    document.readFile = [&gateway](const QUrl& file) {
        return gateway.readNow(file.isLocalFile() ? file.toLocalFile()
                                                  : u"%1:/%2"_s.arg(kPackScheme, file.fileName()));
    };
    // A trailing underscore marks an enciphered file, htm_ or html_. Any other document is left to
    // the view to load by its address.
    if (!_path.endsWith(u'_'))
        return ldrHtm->view().load(std::move(document));

    // The text goes into a copy of the document, which keeps the address, the wired ids and the
    // file reader.
    const auto show = [this, document](const QByteArray& text) {
        HtmlView::Document deciphered = document;
        deciphered.text = text;
        ldrHtm->view().load(std::move(deciphered));
    };
    // This one holds its own copy of the trace and not the page, so it does not depend on the page
    // still being there.
    const auto failed = [myTrace = context().myTrace](const QString& reason) {
        myTrace(u"[lay] HTMLファイルの読み込みに失敗しました 【%1】"_s.arg(reason),
                TraceLevel::Debug);
        return false;
    };
    LoadMng group(gateway);
    // show uses ldrHtm, which clearLay sets to null, so it runs under loading_, which clearLay
    // renews.
    group.goURLLoader(url, loading_.guard(show), failed, kEncipheredExtensions);
    group.join();
    group.start();
}

// Turns _path into a URL by what stands before its first colon. A path with no colon, or with a
// drive letter there, counts as a local file.
QUrl HTMLLayer::address() const {
    const QString scheme = _path.section(u':', 0, 0);
    if (scheme == u"http" || scheme == u"https")
        return {_path};
    if (scheme != kPackScheme)
        return QUrl::fromLocalFile(context().gateway.nativePath(_path));
    QUrl packed;
    packed.setScheme(scheme);
    // For pack:/a.htm the path is /a.htm. setPath takes it as plain text, so a ? or # in a name
    // stays part of the name.
    packed.setPath(_path.section(u':', 1));
    return packed;
}

void HTMLLayer::setUrlVariable(const Value& url) const {
    context().scopes.tmp.set(u"const.kv.lay.%1.url"_s.arg(layer), url);
}

void HTMLLayer::traceScriptError(const HtmlScriptError& error) const {
    // All of it is the page's to choose.
    const Trace& myTrace = context().myTrace;
    myTrace.quoting(u"[lay] HTMLLayerで例外："_s, error.value);
    // The thrown value is traced at the default level, the stack frames only at Debug.
    for (const HtmlScriptError::Frame& frame : error.stack) {
        myTrace.quoting(u"  sourceURL:"_s, frame.sourceURL, TraceLevel::Debug);
        myTrace.quoting(u"  line:"_s, frame.line, TraceLevel::Debug);
        myTrace.quoting(u"  func:"_s, frame.function, TraceLevel::Debug);
    }
}

void HTMLLayer::draw(QImage& bitmap) const {
    drawObject(bitmap, *this);
}

void HTMLLayer::clearLay(Table& hArg) {
    // Cuts off a load still under way, which would otherwise deliver its text to a view that is
    // gone or belongs to the next document.
    loading_.renew();
    if (ldrHtm)
        std::exchange(ldrHtm, nullptr)->removeFromParent();
    if (!layer.isEmpty())
        setUrlVariable(nullptr);
    Layer::clearLay(hArg);
}

void HTMLLayer::exist_html(const Table& hArg) {
    constexpr Key tag = u"exist_html";
    requireView(tag);
    // var_name wins over id. With neither, the variable is set to an empty Value.
    Value exists;
    if (hArg.has(u"var_name"))
        exists = ask(tag, Request::HasGlobal, hArg.text(u"var_name")).found;
    else if (hArg.has(u"id"))
        exists = ask(tag, Request::HasElement, hArg.text(u"id")).found;
    context().scopes.tmp.set(u"const.kv.exist_html", exists);
}

void HTMLLayer::let_html(Table& hArg) {
    constexpr Key tag = u"let_html";
    requireView(tag);
    if (!hArg.has(u"var_name"))
        return mirrorElement(tag, Request::GetHtml, hArg);
    const bool call = argChk_Boolean(hArg, u"function", false);
    mirrorGlobal(tag, call ? Request::CallGlobal : Request::GetGlobal, hArg);
}

void HTMLLayer::set_html(const Table& hArg) {
    constexpr Key tag = u"set_html";
    requireView(tag);
    // Checked here for its error alone; the mirror methods read the text again.
    requiredText(hArg, tag, u"text");
    hArg.has(u"var_name") ? mirrorGlobal(tag, Request::SetGlobal, hArg)
                          : mirrorElement(tag, Request::SetHtml, hArg);
}

void HTMLLayer::requireView(Key tag) const {
    if (!ldrHtm)
        throw Raised(u"[%1] HTMLが読み込まれていません"_s.arg(tag.view()));
}

// Callers must have called requireView first. A view that gives no answer raises an error here,
// whereas an answer with found false is left to the caller.
HtmlView::Answer HTMLLayer::ask(Key tag, Request request, const QString& name,
                                const QString& text) const {
    if (const auto answer = ldrHtm->view().ask(request, name, text))
        return *answer;
    throw Raised(u"[%1] HTML【%2】が応答しません"_s.arg(tag.view(), _path));
}

void HTMLLayer::mirrorGlobal(Key tag, Request request, const Table& hArg) const {
    const QString name = hArg.text(u"var_name");
    const HtmlView::Answer answer = ask(tag, request, name, hArg.text(u"text"));
    if (!answer.found)
        throw Raised(
            u"[%1] HTMLのJavaScriptグローバル変数【%2】が未設定です。var付きの場合はローカル変数です"_s
                .arg(tag.view(), name));
    // For var_name=score the value lands in const.kv.js.score.
    context().scopes.tmp.set(QString(u"const.kv.js."_s + name), answer.value);
}

void HTMLLayer::mirrorElement(Key tag, Request request, const Table& hArg) const {
    const QString id = hArg.text(u"id");
    // let_html and set_html come here whenever var_name is absent, so a missing id means that
    // neither was given.
    if (id.isEmpty())
        throw Raised(u"[%1] var_name または idが必須です"_s.arg(tag.view()));
    const HtmlView::Answer answer = ask(tag, request, id, hArg.text(u"text"));
    if (!answer.found)
        throw Raised(u"[%1] HTMLに要素{id=%2】が見つかりません"_s.arg(tag.view(), id));
    // For id=title the value lands in const.kv.html.title.
    context().scopes.tmp.set(QString(u"const.kv.html."_s + id), answer.value);
}

} // namespace kv
