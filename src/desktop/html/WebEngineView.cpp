// HtmlView on Qt WebEngine: a widget that is shown but never reaches the screen, drawn into a
// picture when one is wanted, and sent made-up input events.

#include "desktop/CompositionLines.h"
#include "desktop/KeyCodes.h"
#include "desktop/html/Page.h"
#include "desktop/html/WebEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScopedValueRollback>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace kv {

namespace {

// Of the line that stands for a background: how much darker a grey one is, and the value of a hue.
constexpr int kDarkerLine = 300;
constexpr int kLineValue = 200;

Qt::KeyboardModifiers modifiersOf(const KeyStroke& key) {
    return Qt::KeyboardModifiers()
        .setFlag(Qt::AltModifier, key.modifiers.alt)
        .setFlag(Qt::ControlModifier, key.modifiers.ctrl)
        .setFlag(Qt::ShiftModifier, key.modifiers.shift);
}

// The page draws only the line under a composition, in the colour asked, and neither its kind nor
// the colours of the text and behind it. The part being converted, which an input method marks with
// a background, is told apart by a line of that hue instead, dark enough to show on a light box.
QColor lineColourOf(const CompositionFormat& format) {
    if (format.lineColor.isValid() || !format.background.isValid())
        return format.lineColor;
    const int hue = format.background.hsvHue();
    return hue < 0 ? format.background.darker(kDarkerLine) : QColor::fromHsv(hue, 255, kLineValue);
}

// The marks of a composition as the input method sent them to the window.
QTextCharFormat charFormatOf(const CompositionFormat& format) {
    QTextCharFormat qt;
    // A part marked by its background alone still needs a line to show.
    const CompositionFormat::Line line =
        format.underline == CompositionFormat::Line::None && format.background.isValid()
            ? CompositionFormat::Line::Solid
            : format.underline;
    // The first of the table's kinds for each of ours.
    qt.setUnderlineStyle(
        std::ranges::find(kCompositionLines, line, &CompositionLine::second)->first);
    if (const QColor colour = lineColourOf(format); colour.isValid())
        qt.setUnderlineColor(colour);
    if (format.foreground.isValid())
        qt.setForeground(format.foreground);
    if (format.background.isValid())
        qt.setBackground(format.background);
    return qt;
}

int qtKeyOf(const KeyStroke& key) {
    if (key.charCode)
        return int(QChar::toUpper(key.charCode));
    if (key.keyCode >= keys::f1 && key.keyCode <= keys::f15)
        return Qt::Key_F1 + int(key.keyCode - keys::f1);
    const auto* found = std::ranges::find(kKeyCodes, key.keyCode, &KeyCode::second);
    return found == std::end(kKeyCodes) ? Qt::Key_unknown : found->first;
}

class WebEngineView final : public HtmlView, private QObject {
public:
    explicit WebEngineView(HtmlViewListener& listener)
        : listener_(listener), page_(profile_, listener) {
        clock_.start();
        widget_.setAttribute(Qt::WA_DontShowOnScreen);
        widget_.setAttribute(Qt::WA_TranslucentBackground);
        widget_.setContextMenuPolicy(Qt::PreventContextMenu);
        widget_.installEventFilter(this);
        widget_.setPage(&page_);
        // The default background is ours to paint, so that it can be switched at any time.
        page_.setBackgroundColor(Qt::transparent);
    }

    ~WebEngineView() override { watching_ = false; }

    void configure(const Settings& settings) override {
        // The cache cannot be filled without being used. Like all of the profile, it is in memory.
        profile_.setHttpCacheType(settings.useCache && settings.cacheResponse
                                      ? QWebEngineProfile::MemoryHttpCache
                                      : QWebEngineProfile::NoCache);
        background_ = settings.paintsDefaultBackground ? Qt::white : Qt::transparent;
        widget_.resize(settings.size.expandedTo({1, 1}));
        widget_.show();
        stale_ = true;
    }

    void load(Document document) override { page_.open(std::move(document)); }

    std::optional<Answer> ask(Request request, const QString& name, const QString& text) override {
        return page_.ask(request, name, text);
    }

    QImage picture() override {
        if (!page_.hasDocument())
            return {};
        if (std::exchange(stale_, false)) {
            if (picture_.size() != widget_.size())
                picture_ = QImage(widget_.size(), QImage::Format_ARGB32_Premultiplied);
            picture_.fill(background_);
            const QScopedValueRollback ownPainting(watching_, false);
            widget_.render(&picture_, {}, {}, QWidget::DrawChildren);
        }
        return picture_;
    }

    InputState inputState() const override {
        InputState state;
        QWidget* const content = widget_.focusProxy();
        if (!content)
            return state;
        if (content->cursor().shape() == Qt::PointingHandCursor)
            state.cursor = u"button"_s;
        else if (content->cursor().shape() == Qt::IBeamCursor)
            state.cursor = u"ibeam"_s;
        if (page_.isEditing())
            state.caret = content->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
        return state;
    }

    bool isWiredAt(QPointF position) override { return page_.isWiredAt(position); }

    void pointerMoved(QPointF position) override {
        sendMouse(QEvent::MouseMove, Qt::NoButton, position);
    }

    void pointerButton(bool down, QPointF position) override {
        buttons_.setFlag(Qt::LeftButton, down);
        sendMouse(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::LeftButton,
                  position);
    }

    void pointerLeft() override { send(QEvent(QEvent::Leave)); }

    void wheelTurned(int delta, QPointF position) override {
        const QPoint angle(0, delta * QWheelEvent::DefaultDeltasPerStep / kLinesPerNotch);
        send(QWheelEvent(position, widget_.mapToGlobal(position), {}, angle, buttons_, modifiers_,
                         Qt::NoScrollPhase, false));
    }

    // The page learns of its focus from the item that draws it, which Qt Quick tells only while no
    // other window holds the keyboard; the game's window always does. Told as Qt Quick would tell
    // it, the page loses its caret and ring as in a window left for another, and gets them back.
    void setFocused(bool focused) override {
        modifiers_ = {};
        auto* const content = qobject_cast<QQuickWidget*>(widget_.focusProxy());
        if (QQuickItem* const item =
                content ? content->quickWindow()->contentItem()->scopedFocusItem() : nullptr) {
            QFocusEvent event(focused ? QEvent::FocusIn : QEvent::FocusOut, Qt::MouseFocusReason);
            QCoreApplication::sendEvent(item, &event);
        }
    }

    void key(const KeyStroke& key, bool down) override {
        modifiers_ = modifiersOf(key);
        send(QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, qtKeyOf(key), modifiers_,
                       key.keyCode == keys::enter ? u"\r"_s : key.text));
    }

    void textComposed(const QString& committed, const QString& composing, int caret,
                      const std::vector<CompositionFormat>& formats) override {
        QList<QInputMethodEvent::Attribute> attributes{{QInputMethodEvent::Cursor, caret, 1}};
        for (const CompositionFormat& format : formats)
            attributes.append(
                {QInputMethodEvent::TextFormat, format.start, format.length, charFormatOf(format)});
        QInputMethodEvent event(composing, attributes);
        event.setCommitString(committed);
        send(std::move(event));
    }

private:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!watching_)
            return false;
        // The content is a child, and a new one whenever the document moves to another process.
        if (event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        const bool repaints =
            event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest;
        if (repaints && !std::exchange(stale_, true))
            page_.tell([this] { listener_.pictureChanged(); });
        return false;
    }

    void sendMouse(QEvent::Type type, Qt::MouseButton button, QPointF position) {
        QMouseEvent event(type, position, widget_.mapToGlobal(position), button, buttons_,
                          modifiers_);
        event.setTimestamp(clock_.elapsed()); // which tells a double click
        send(std::move(event));
    }

    void send(QEvent&& event) {
        if (QWidget* const content = widget_.focusProxy())
            QCoreApplication::sendEvent(content, &event);
    }

    HtmlViewListener& listener_;
    bool watching_ = true;
    bool stale_ = true;
    QColor background_;
    QImage picture_;
    QElapsedTimer clock_;
    Qt::MouseButtons buttons_;
    Qt::KeyboardModifiers modifiers_;

    QWebEngineProfile profile_; // without a name, so nothing of it reaches the disk
    Page page_;
    QWebEngineView widget_;
};

} // namespace

HtmlView* kestovarMakeHtmlView(HtmlViewListener& listener) {
    prepareWebEngine();
    return new WebEngineView(listener);
}

} // namespace kv
