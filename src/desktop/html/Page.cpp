#include "desktop/html/Page.h"

#include "core/Error.h"
#include "core/Json.h"
#include "desktop/html/PageScripts.h"
#include "desktop/html/WebEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <thread>

namespace kv {

namespace {

using namespace std::chrono_literals;

constexpr auto kLoadLimit = 10s;
constexpr auto kAnswerLimit = 5s;
// A press waits no longer than this to learn whether it landed on a wired element.
constexpr auto kHitLimit = 250ms;
constexpr auto kPause = 100us;

QString callOf(QStringView function, const QJsonArray& arguments) {
    return u"(%1)(...%2)"_s.arg(
        function, QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
}

QJsonArray reportAfter(const QString& password, const QString& message) {
    return QJsonDocument::fromJson(message.sliced(password.size()).toUtf8()).array();
}

HtmlScriptError scriptErrorOf(const QJsonArray& report) {
    static const QRegularExpression kFrame(uR"(^\s*at (?:(.*?) \()?(.*):(\d+):\d+\)?$)"_s,
                                           QRegularExpression::MultilineOption);
    HtmlScriptError error{report[1].toString()};
    // The stack begins with the message, whose lines could pass for frames.
    QString stack = report[2].toString();
    if (stack.startsWith(error.value))
        stack.remove(0, error.value.size());
    for (const QRegularExpressionMatch& frame : kFrame.globalMatch(stack)) {
        // The frames without an address are the engine's own.
        if (const QUrl source(frame.captured(2)); !source.isRelative())
            error.stack.push_back(
                {GameFiles::fromView(source).toString(), frame.captured(3), frame.captured(1)});
    }
    return error;
}

Value valueOf(const QString& type, const QString& text) {
    if (type == u"undefined")
        return {};
    if (type == u"number")
        return Value(text).toNumber();
    try {
        const ListPtr wrapped = type == u"json" ? parseJson(text).asList() : nullptr;
        return wrapped && wrapped->items.size() == 1 ? wrapped->items[0] : text;
    } catch (const Error&) {
        return text;
    }
}

} // namespace

Page::Page(QWebEngineProfile& profile, HtmlViewListener& listener)
    : QWebEnginePage(&profile), listener_(listener), password_(QUuid::createUuid().toString()),
      errorPassword_(QUuid::createUuid().toString()) {
    settings()->setDefaultTextEncoding(u"UTF-8"_s);
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    runInEveryDocument(pageScripts::kWatch, password_, QWebEngineScript::ApplicationWorld);
    runInEveryDocument(pageScripts::kCatchErrors, errorPassword_, QWebEngineScript::MainWorld);
    connect(this, &QWebEnginePage::loadFinished, &mailbox_, [this](bool ok) { finished(ok); });
}

void Page::runInEveryDocument(QStringView function, const QString& password, quint32 world) {
    QWebEngineScript script;
    script.setSourceCode(callOf(function, {password}));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    scripts().insert(script);
}

void Page::open(HtmlView::Document document) {
    wired_ = document.wired;
    loading_ = true;
    const QUrl address = document.address;
    const bool fromWeb = address.scheme().startsWith(u"http");
    if (!document.text && (fromWeb || address.isLocalFile()))
        return load(address);
    if (fromWeb)
        return setContent(*document.text, u"text/html;charset=UTF-8"_s, address);

    auto* const files = new GameFiles(std::move(document));
    files->setParent(profile());
    profile()->installUrlSchemeHandler(kGameScheme, files);
    load(GameFiles::toView(address));
}

void Page::finished(bool ok) {
    if (ok && !wired_.isEmpty())
        runJavaScript(callOf(pageScripts::kWire,
                             {QJsonValue(QJsonArray::fromStringList(std::exchange(wired_, {})))}),
                      QWebEngineScript::ApplicationWorld);
    // A link that leads nowhere leaves the document in place.
    if (std::exchange(loading_, false) && std::exchange(hasDocument_, ok) != ok)
        tell([this] { listener_.pictureChanged(); });
}

void Page::tell(std::function<void()> news) {
    QMetaObject::invokeMethod(&mailbox_, std::move(news), Qt::QueuedConnection);
}

void Page::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                    const QString&) {
    if (message.startsWith(password_))
        receive(reportAfter(password_, message));
    else if (message.startsWith(errorPassword_))
        tell([this, error = scriptErrorOf(reportAfter(errorPassword_, message))] {
            listener_.scriptFailed(error);
        });
}

void Page::receive(const QJsonArray& report) {
    const QString kind = report[0].toString();
    if (kind == u"ready") {
        hasDocument_ = true;
        editing_ = false;
        tell([this] { listener_.pictureChanged(); });
    } else if (kind == u"editing") {
        if (std::exchange(editing_, report[1].toBool()) != report[1].toBool())
            tell([this] { listener_.pictureChanged(); });
    } else if (kind == u"missing") {
        tell([this, report] { listener_.wiredMissing(report[1].toString()); });
    } else if (kind == u"click") {
        tell([this, report] {
            listener_.wiredClicked(GameFiles::fromView(report[1].toString()), report[2].toString());
        });
    }
}

std::optional<HtmlView::Answer> Page::ask(HtmlView::Request request, const QString& name,
                                          const QString& text) {
    // A document that still lacks a slow picture can answer; it is waited for only once.
    if (!waitUntil([this] { return !loading_; }, kLoadLimit) && !hasDocument_)
        return std::nullopt;
    loading_ = false;
    if (!hasDocument_)
        return HtmlView::Answer{};

    // Shared, because the reply may come long after we have given up.
    const auto reply = std::make_shared<std::optional<QStringList>>();
    runJavaScript(callOf(pageScripts::kAnswer, {int(request), name, text}),
                  [reply](const QVariant& result) { *reply = result.toStringList(); });
    if (!waitUntil([&reply] { return reply->has_value(); }, kAnswerLimit))
        return std::nullopt;
    const QStringList& parts = **reply;
    return parts.size() == 2 ? HtmlView::Answer{true, valueOf(parts[0], parts[1])}
                             : HtmlView::Answer{};
}

// Asked at each press, at the press's own position: what the document last said about the pointer
// lags behind it, and a press that comes with its move would be judged by where the pointer was.
bool Page::isWiredAt(QPointF position) {
    if (!hasDocument_)
        return false;
    const auto reply = std::make_shared<std::optional<bool>>();
    runJavaScript(callOf(pageScripts::kWiredAt, {position.x(), position.y()}),
                  QWebEngineScript::ApplicationWorld,
                  [reply](const QVariant& result) { *reply = result.toBool(); });
    return waitUntil([&reply] { return reply->has_value(); }, kHitLimit) && **reply;
}

// A nested event loop would let frames, timers and input run in the middle of a tag. Instead only
// two kinds of event are delivered: posted timer events, by which the browser gets its own work
// done on this thread and which nothing else of ours posts, and the calls queued for this page.
bool Page::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    for (const QDeadlineTimer deadline(limit);; std::this_thread::sleep_for(kPause)) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::Timer);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (done() || deadline.hasExpired())
            return done();
    }
}

} // namespace kv
