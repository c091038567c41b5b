/*
 * Carries out the engine's requests with Qt and the desktop, loading the HTTP, video and HTML back
 * ends when a call needs them. Results come back through the event loop: workers, refused fetches
 * and requests to quit hand their calls to post(), which queues them on alarm_. The same timer
 * holds the one pending wake, set against the clock that now() reads.
 */
#include "desktop/DesktopHost.h"

#include "core/Error.h"
#include "core/Files.h"
#include "desktop/BackEnds.h"
#include "desktop/GamePads.h"
#include "desktop/HttpClient.h"
#include "runtime/loop/HtmlView.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <cmath>
#include <cstdio>

namespace kv {

namespace {

// Each worker keeps a heap of its own, and more than this gains a game nothing.
constexpr int kMostWorkers = 4;

// What Qt WebEngine says of its late start, from the moment it is loaded, would only worry an
// author.
void logWithoutNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    for (const QStringView noise : {u"AA_ShareOpenGLContexts", u"No suitable graphics backend"})
        if (message.contains(noise))
            return;
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
}

} // namespace

// The descriptor in facts_ is needed to find the folders, so facts_ is made first. alarm_ also
// exists before the signals and the window, whose callbacks post through it.
DesktopHost::DesktopHost(const Launch& launch)
    : facts_(factsOfMachine(launch)), folders_(foldersOfMachine(launch, facts_.descriptor)),
      stopSignals_([this] { quit(); }), window_([this] { quit(); }) {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    clock_.start();
    alarm_.setSingleShot(true);
    alarm_.setTimerType(Qt::PreciseTimer);
    // wake_ is emptied before the call, so the callback may set the next wake through wakeAt()
    // without destroying itself as it runs.
    QObject::connect(&alarm_, &QTimer::timeout, [this] { std::exchange(wake_, nullptr)(); });
    workers_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, kMostWorkers));
}

// Defined here, where GamePads and HttpClient are complete types; the header only declares them,
// and unique_ptr could not delete them there.
DesktopHost::~DesktopHost() = default;

void DesktopHost::watchGameControllers(GameControllerWatcher watcher) {
    // The old watcher goes before a new one is made; an empty one just ends the watching.
    gamePads_.reset();
    if (!watcher)
        return;
    gamePads_ = std::make_unique<GamePads>(std::move(watcher), std::bind_front(&Host::log, this));
    gamePads_->update();
}

// Milliseconds since the host was made, with fractions; wakeAt() takes its times on this scale.
double DesktopHost::now() const {
    return double(clock_.nsecsElapsed()) / 1e6;
}

QDateTime DesktopHost::localTime() const {
    return QDateTime::currentDateTime();
}

double DesktopHost::random() {
    return QRandomGenerator::global()->generateDouble();
}

void DesktopHost::wakeAt(double time, std::function<void()> wake) {
    wake_ = std::move(wake);
    // Rounded up, lest the timer be set too short: at 90.0, a wake for 100.2 waits 11 ms. A time
    // already past gives 0, and the upper bound keeps the conversion to int from overflowing. A
    // new wake replaces the one pending, and an empty one cancels it.
    if (wake_)
        alarm_.start(int(std::clamp<double>(std::ceil(time - now()), 0, INT_MAX)));
    else
        alarm_.stop();
}

void DesktopHost::startWork(std::function<void()> work, std::function<void()> done) {
    // Each function is moved out as it is used: what `work` holds is released on the worker before
    // `done` is posted, and `done` leaves no copy behind on that thread.
    workers_.start([this, work = std::move(work), done = std::move(done)]() mutable {
        std::exchange(work, nullptr)();
        post(std::exchange(done, nullptr));
    });
}

void DesktopHost::fetch(const QUrl& url, std::function<void(qint64, qint64)> onProgress,
                        std::function<void(FetchResult)> onDone) {
    try {
        if (url.scheme() != u"http" && url.scheme() != u"https")
            throw Error(url.toDisplayString() + u" is not a web address"_s, Error::Kind::Uri);
        if (!http_)
            http_.reset(backEndFunction<decltype(kestovarMakeHttpClient)>(
                u"http"_s, "kestovarMakeHttpClient")());
    } catch (const Error& error) {
        // Queued, so that a refused address or a library that fails to load is reported after
        // fetch() has returned. http_ is then still null, and the next fetch tries the library
        // again.
        post([onDone, message = error.message()] { onDone({{}, message}); });
        return;
    }
    http_->fetch(url, std::move(onProgress), std::move(onDone));
}

void DesktopHost::chooseFile(const FileDialog& dialog,
                             std::function<void(std::optional<QString>)> onDone) {
    // The pointer stays good while the vector grows, since the dialogs themselves do not move.
    QFileDialog* box = dialogs_.emplace_back(std::make_unique<QFileDialog>()).get();
    const bool saving = dialog.mode == FileDialog::Mode::Save;
    box->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    box->setDirectory(folders_.desktop);
    if (!dialog.path.isEmpty())
        box->selectFile(dialog.path);
    if (!dialog.filterPatterns.isEmpty())
        box->setNameFilter(u"%1 (%2)"_s.arg(dialog.filterLabel,
                                            QString(dialog.filterPatterns).replace(u';', u' ')));
    const auto finish = [this, box, onDone](int result) {
        // The choice is read before the dialog is destroyed, and the dialog is gone before onDone
        // runs, which may thus open another.
        const QStringList chosen =
            result == QDialog::Accepted ? box->selectedFiles() : QStringList();
        std::erase_if(dialogs_, [&](const auto& open) { return open.get() == box; });
        onDone(chosen.isEmpty() ? std::nullopt : std::optional(chosen.first()));
    };
    // Queued, because it destroys the sender.
    QObject::connect(box, &QDialog::finished, &alarm_, finish, Qt::QueuedConnection);
    // Creates the native window; until then windowHandle() may be null.
    box->winId();
    box->windowHandle()->setTransientParent(&window_.native());
    box->setModal(true);
    box->show();
}

void DesktopHost::writeFile(const QString& path, const QByteArray& bytes, bool append) {
    append ? appendFile(path, bytes) : replaceFile(path, bytes);
}

std::optional<DiskSpace> DesktopHost::freeSpace(const QString& path) const {
    const QStorageInfo disk(path);
    if (!disk.isValid() || disk.bytesAvailable() < 0)
        return std::nullopt;
    // A block size of zero or less is reported as 1, so that callers can divide by it.
    return DiskSpace{disk.bytesAvailable(), std::max(disk.blockSize(), 1)};
}

Host::MediaOpener DesktopHost::mediaOpener() {
    return backEndFunction<std::remove_pointer_t<MediaOpener>>(u"video"_s, "kestovarOpenMedia");
}

std::unique_ptr<HtmlView> DesktopHost::makeHtmlView(HtmlViewListener& listener) {
    // Installed before the library is loaded, or its first messages would get through.
    qInstallMessageHandler(logWithoutNoise);
    return std::unique_ptr<HtmlView>(backEndFunction<decltype(kestovarMakeHtmlView)>(
        u"html"_s, "kestovarMakeHtmlView")(listener));
}

void DesktopHost::openUrl(const QString& url) {
    // The handler is started with the address as an argument; one with a scheme is never an option.
    const QUrl address = facts_.page.isEmpty() ? QUrl(url) : facts_.page.resolved(QUrl(url));
    if (address.isRelative() ||
        !QProcess::startDetached(u"xdg-open"_s, {address.toString(QUrl::FullyEncoded)}))
        log(u"Cannot open "_s + url);
}

void DesktopHost::setIdleMode(const QString& mode) {
    screenSaver_.setHeldOff(mode == u"keepAwake");
}

void DesktopHost::log(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    // Text and line feed go out in one call, which stdio locks, so lines from two threads do not
    // mix.
    std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
}

void DesktopHost::quit() {
    // Posted, so that it also counts before the event loop has begun.
    post([] { QCoreApplication::exit(0); });
}

void DesktopHost::post(std::function<void()> action) {
    // alarm_ serves as the receiver, so the action runs on the thread it belongs to. Even a call
    // from that thread is queued, and actions still waiting when alarm_ is destroyed are dropped.
    QMetaObject::invokeMethod(&alarm_, std::move(action), Qt::QueuedConnection);
}

} // namespace kv
