/*
 * Plays the machine for a whole program in one thread, on virtual time. startWork, fetch and
 * chooseFile queue their answers in arrivals_; runNext delivers one of those, or else the single
 * pending wake-up, and advance and advanceUntil repeat that up to a deadline. The clock moves in
 * moveClockTo alone, which also collects the sound for the time passed over. The window turns the
 * test's calls into events for its listener, which must be set before any input is sent, and keeps
 * what it was shown for the test to look at.
 */
#include "support/TestHost.h"

#include "core/Error.h"
#include "core/Files.h"
#include "runtime/audio/Sound.h"
#include "runtime/loop/HtmlView.h"
#include "runtime/loop/Keys.h"
#include "support/BlankHtmlView.h"

#include <QDir>
#include <QLibrary>

namespace kv {

namespace {

// Frame times are sums of thirds of a millisecond; this keeps rounding from losing one.
constexpr double kClockSlack = 1e-6;

// Characters come from the key code, not from a keyboard layout: 'A' gives "a", or "A" with Shift,
// while '1' stays "1" either way. With Ctrl or Alt the charCode remains but the text is empty.
KeyStroke stroke(unsigned keyCode, Modifiers modifiers) {
    KeyStroke key{keyCode, 0, modifiers};
    if (keyCode == keys::space || (keyCode >= '0' && keyCode <= 'Z')) {
        key.charCode = modifiers.shift ? keyCode : QChar::toLower(keyCode);
        if (!modifiers.ctrl && !modifiers.alt)
            key.text = QChar(key.charCode);
    }
    return key;
}

// A missing library and a missing function both end here as a null pointer and are thrown as an Io
// error. The hint keeps the code in memory, so that the pointer outlives the local QLibrary.
QFunctionPointer findInBackEnd(const QString& file, const char* function) {
    QLibrary library(QString::fromUtf8(KESTOVAR_BINARY_DIR "/lib/kestovar/") + file);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer found = library.resolve(function);
    if (!found)
        throw Error(library.errorString(), Error::Kind::Io);
    return found;
}

} // namespace

void TestWindow::moveTo(QPointF position) {
    listener->pointerMoved(position);
}

void TestWindow::press(QPointF position, MouseButton button) {
    listener->pointerPressed(button, position);
}

void TestWindow::release(QPointF position, MouseButton button) {
    listener->pointerReleased(button, position);
}

void TestWindow::click(QPointF position, MouseButton button) {
    moveTo(position);
    press(position, button);
    release(position, button);
}

void TestWindow::wheel(int delta, QPointF position) {
    listener->wheelTurned(delta, position);
}

// A modifier key counts as held during its own press. keyUp adds nothing of the kind, so the
// release of Shift reports only the modifiers it was given.
void TestWindow::keyDown(unsigned keyCode, Modifiers modifiers) {
    modifiers.alt |= keyCode == keys::alternate;
    modifiers.ctrl |= keyCode == keys::control;
    modifiers.shift |= keyCode == keys::shift;
    listener->keyPressed(stroke(keyCode, modifiers));
}

void TestWindow::keyUp(unsigned keyCode, Modifiers modifiers) {
    listener->keyReleased(stroke(keyCode, modifiers));
}

void TestWindow::key(unsigned keyCode, Modifiers modifiers) {
    keyDown(keyCode, modifiers);
    keyUp(keyCode, modifiers);
}

// `turned` already has the new value when the listener hears of the change, so orientation()
// agrees with the event.
void TestWindow::turn(const QString& to) {
    listener->orientationChanged(std::exchange(turned, to), to);
}

// Remembered before the listener is told, so that a dropComposition from inside the event has the
// last word.
void TestWindow::compose(const QString& committed, const QString& composing, int caret,
                         const std::vector<CompositionFormat>& formats) {
    composing_ = composing;
    listener->textComposed(committed, composing, caret, formats);
}

// The listener hears first and may still call dropComposition. Then composing_ is empty here,
// forgotten_ stays false and comeBack erases nothing.
void TestWindow::leave() {
    listener->activationChanged(false);
    forgotten_ = !std::exchange(composing_, {}).isEmpty();
}

void TestWindow::comeBack() {
    listener->activationChanged(true);
    if (std::exchange(forgotten_, false))
        listener->textComposed({}, {}, 0, {});
}

void TestWindow::dropComposition() {
    composing_.clear();
    ++compositionsDropped;
}

// Only the address is kept, so the frame must stay alive for as long as picture() or pixel() may
// be called.
void TestWindow::present(const QImage& frame, const QRegion& changed) {
    frame_ = &frame;
    ownIsShown_ = frame_ == &own_;
    lastChanged = changed;
    ++presented;
}

QImage* TestWindow::lend(QSize size, QRegion& due) {
    if (!lending)
        return nullptr;
    if (own_.size() != size) {
        // A colour that no test draws, so that whatever the stage leaves out shows.
        own_ = QImage(size, QImage::Format_RGB32);
        own_.fill(Qt::magenta);
        ownIsShown_ = false;
    }
    // After a resize, or after another image was presented, the own picture is out of date, so all
    // of it is due. Otherwise `due` stays as the caller had it.
    if (!ownIsShown_)
        due = QRect({}, size);
    return &own_;
}

void TestWindow::setInputMethod(bool enabled, QRectF caret) {
    inputMethodCaret = enabled ? std::optional(caret) : std::nullopt;
}

void TestWindow::compositionChanged(QRectF caret) {
    inputMethodCaret = caret;
    ++compositionReports;
}

// The shared pointer keeps the temporary folder until the last host that uses it is gone. mkpath
// accepts folders that exist, so a second host finds the files of the first.
TestHost::TestHost(const TestHost* machine)
    : disk_(machine ? machine->disk_ : std::make_shared<QTemporaryDir>()) {
    const auto folder = [this](const QString& name) {
        QDir(disk_->path()).mkpath(name);
        return disk_->filePath(name);
    };
    places = {folder(u"app"_s),
              folder(u"storage"_s),
              folder(u"stores"_s),
              folder(u"desktop"_s),
              QString::fromUtf8(KESTOVAR_BINARY_DIR "/lib/kestovar/modules"),
              folder(u"home"_s),
              QStringList{QString::fromUtf8(KESTOVAR_BINARY_DIR "/bin"),
                          QString::fromUtf8(KESTOVAR_BINARY_DIR "/lib")}};
    system.assetKey = u"a key for tests"_s;
}

TestHost::~TestHost() = default;

bool TestHost::runNext(double deadline) {
    if (!arrivals_.empty()) {
        // Taken off the queue before it runs, since it may queue further arrivals itself.
        const auto arrival = std::move(arrivals_.front());
        arrivals_.pop_front();
        arrival();
        return true;
    }
    if (!wake_ || wakeTime_ > deadline + kClockSlack)
        return false;
    moveClockTo(wakeTime_);
    // Cleared before the call, so that the callback can ask for its next wake-up through wakeAt
    // without losing it.
    std::exchange(wake_, nullptr)();
    return true;
}

// Time never runs backwards: an overdue wake-up runs at the present time.
void TestHost::moveClockTo(double time) {
    const qint64 before = framesIn(now_);
    now_ = std::max(now_, time);
    if (!audio_ && !heard)
        return;
    // The difference of two totals, not the frames in this step alone, so that fractions cut off
    // in one step are made up in a later one.
    std::vector<AudioFrame> output(framesIn(now_) - before);
    if (audio_)
        audio_(output);
    if (heard)
        heard->insert(heard->end(), output.begin(), output.end());
}

void TestHost::advance(double msecs) {
    advanceUntil([] { return false; }, msecs);
}

// `done` is asked before anything runs and after each event. Once nothing more falls due, the
// clock jumps to the deadline and `done` is asked a last time, as it may depend on the time.
bool TestHost::advanceUntil(const std::function<bool()>& done, double limit) {
    const double deadline = now_ + limit;
    while (!done()) {
        if (!runNext(deadline)) {
            moveClockTo(deadline);
            return done();
        }
    }
    return true;
}

// Makes the folders on the way and replaces a file that exists. A short write throws as well.
QString TestHost::addFile(const QString& relativePath, const QByteArray& bytes) const {
    QString path = places.application + u'/' + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw Error(file.errorString(), Error::Kind::Io);
    return path;
}

void TestHost::setGameControllers(std::vector<GameController> controllers) {
    controllers_ = std::move(controllers);
    // Called through a copy, since the watcher may replace itself by calling watchGameControllers.
    if (const auto watcher = controllerWatcher_)
        watcher(controllers_);
}

// A new watcher hears at once of the controllers already plugged in.
void TestHost::watchGameControllers(GameControllerWatcher watcher) {
    controllerWatcher_ = std::move(watcher);
    setGameControllers(controllers_);
}

// Starts at the same minute in every run: after 1500 ms it is 09:07:01.500.
QDateTime TestHost::localTime() const {
    return QDateTime(QDate(2024, 3, 5), QTime(9, 7)).addMSecs(qint64(now_));
}

double TestHost::random() {
    return std::uniform_real_distribution<>()(random_);
}

// There is one wake-up at a time; a second call replaces the first.
void TestHost::wakeAt(double time, std::function<void()> wake) {
    wakeTime_ = time;
    wake_ = std::move(wake);
}

// The work is finished on return, but `done` waits in the queue, so it never runs inside the
// caller's own call.
void TestHost::startWork(std::function<void()> work, std::function<void()> done) {
    work();
    arrivals_.push_back(std::move(done));
}

// The answer is settled now; later changes to `web` don't affect it. Progress is reported once, at
// half: 5 bytes give 2 of 5. A failed fetch reports none.
void TestHost::fetch(const QUrl& url, std::function<void(qint64, qint64)> onProgress,
                     std::function<void(FetchResult)> onDone) {
    const auto found = web.find(url.toString());
    if (found == web.end()) {
        arrivals_.emplace_back([onDone] { onDone({{}, u"404 Not Found"_s}); });
        return;
    }
    const QByteArray bytes = found->second;
    if (onProgress)
        arrivals_.emplace_back([=] { onProgress(bytes.size() / 2, bytes.size()); });
    arrivals_.emplace_back([=] { onDone({bytes, std::nullopt}); });
}

void TestHost::chooseFile(const FileDialog& dialog,
                          std::function<void(std::optional<QString>)> onDone) {
    dialogs.push_back(dialog);
    arrivals_.emplace_back([onDone, answer = dialogAnswer] { onDone(answer); });
}

Host::MediaOpener TestHost::mediaOpener() {
    return reinterpret_cast<MediaOpener>(findInBackEnd(mediaBackEnd, "kestovarOpenMedia"));
}

std::unique_ptr<HtmlView> TestHost::makeHtmlView(HtmlViewListener& listener) {
    if (htmlBackEnd.isEmpty())
        return std::make_unique<BlankHtmlView>();
    // The header's declaration serves only for the type; the function itself comes from the
    // library at run time.
    const auto make = reinterpret_cast<decltype(&kestovarMakeHtmlView)>(
        findInBackEnd(htmlBackEnd, "kestovarMakeHtmlView"));
    return std::unique_ptr<HtmlView>(make(listener));
}

void TestHost::writeFile(const QString& path, const QByteArray& bytes, bool append) {
    // Thrown before the disk is touched, so the file keeps its old contents.
    if (failsWrite && failsWrite(path))
        throw diskFull(path);
    append ? appendFile(path, bytes) : replaceFile(path, bytes);
}

} // namespace kv
