#pragma once

// One HTML document, drawn off screen. The engine shows its picture as it would any other and hands
// it the player's input. The document runs elsewhere, in real time; all it can do to the engine is
// what HtmlViewListener lists. Positions are pixels of the view.

#include "core/Value.h"
#include "runtime/loop/Window.h"

#include <QUrl>

#include <optional>

namespace kv {

struct HtmlScriptError {
    struct Frame {
        QString sourceURL;
        QString line;
        QString function;
    };

    QString value;
    std::vector<Frame> stack;
};

// Called between frames, and never while HtmlView::ask waits. Nothing here may throw.
class HtmlViewListener {
public:
    virtual ~HtmlViewListener() = default;

    virtual void pictureChanged() = 0;
    // `id` is that of the click's target, which may lie within the wired element.
    virtual void wiredClicked(const QString& location, const QString& id) = 0;
    virtual void wiredMissing(const QString& id) = 0;
    virtual void scriptFailed(const HtmlScriptError& error) = 0;
};

class HtmlView {
public:
    struct Settings {
        QSize size;
        bool paintsDefaultBackground = true;
        bool cacheResponse = true;
        bool useCache = false;
    };

    struct Document {
        // A web address, a "file:" or a "pack:" one. Relative addresses are taken from it.
        QUrl address;
        // Shown in place of what the address holds, and kept in memory only.
        std::optional<QByteArray> text;
        // The ids of the elements whose clicks are reported, once the document has loaded.
        QStringList wired;
        // Gives the files that the view cannot open itself, or fails. It may be called while ask()
        // waits, so it must do nothing but read. A document from the web never gets to use it.
        std::function<QByteArray(const QUrl&)> readFile;
    };

    // Each is about a global variable or an element, by its name or id.
    enum class Request {
        HasGlobal,
        GetGlobal,
        CallGlobal,
        SetGlobal,
        HasElement,
        GetHtml,
        SetHtml
    };

    struct Answer {
        bool found = false;
        Value value;
    };

    // What the pointer shows and what has the keys, as far as the document has told.
    struct InputState {
        QString cursor;              // see Window
        std::optional<QRectF> caret; // while text is being edited
    };

    virtual ~HtmlView() = default;

    virtual void configure(const Settings& settings) = 0;
    // Once for each view. A document that cannot be loaded shows nothing.
    virtual void load(Document document) = 0;
    // Waits for the document, first to load and then to answer, while nothing else of the engine
    // runs. Nothing means that it did not answer in time.
    virtual std::optional<Answer> ask(Request request, const QString& name,
                                      const QString& text = {}) = 0;

    // Premultiplied, or null while there is nothing to show.
    virtual QImage picture() = 0;
    virtual InputState inputState() const = 0;
    // Whether a wired element lies at the position as the document stands now, asked of it while
    // nothing else of the engine runs. A document that does not answer at once has none there.
    virtual bool isWiredAt(QPointF position) = 0;

    virtual void pointerMoved(QPointF position) = 0;
    // The left one.
    virtual void pointerButton(bool down, QPointF position) = 0;
    virtual void pointerLeft() = 0;
    virtual void wheelTurned(int delta, QPointF position) = 0;
    virtual void setFocused(bool focused) = 0;
    virtual void key(const KeyStroke& key, bool down) = 0;
    // As WindowListener::textComposed, with the marks that the page draws under the composition.
    virtual void textComposed(const QString& committed, const QString& composing, int caret,
                              const std::vector<CompositionFormat>& formats) = 0;
};

// What the back end "html" offers.
extern "C" HtmlView* kestovarMakeHtmlView(HtmlViewListener& listener);

} // namespace kv
