#pragma once

// A host with a virtual clock, a window that only remembers, and real files in a temporary folder.
// Nothing happens until the test lets time pass, and then the same happens on every run: work meant
// for other threads is done on the spot, and its results arrive before the next frame.

#include "runtime/loop/Host.h"

#include <QTemporaryDir>

#include <deque>
#include <map>
#include <random>

namespace kv {

class TestWindow : public Window {
public:
    // Input, as the player would give it.
    void moveTo(QPointF position);
    void press(QPointF position, MouseButton button = MouseButton::Left);
    void release(QPointF position, MouseButton button = MouseButton::Left);
    void click(QPointF position = {1, 1}, MouseButton button = MouseButton::Left);
    void wheel(int delta, QPointF position = {1, 1});
    void keyDown(unsigned keyCode, Modifiers modifiers = {});
    void keyUp(unsigned keyCode, Modifiers modifiers = {});
    void key(unsigned keyCode, Modifiers modifiers = {});
    void turn(const QString& to);
    // What the input method sends. It remembers what it composes until that is committed or
    // dropped.
    void compose(const QString& committed, const QString& composing, int caret = 0,
                 const std::vector<CompositionFormat>& formats = {});
    // Another window takes the keys, and then gives them back. The input method, as some do,
    // forgets what it was composing as the keys leave, and erases it from the field when they
    // return.
    void leave();
    void comeBack();

    void setListener(WindowListener* to) override { listener = to; }
    void present(const QImage& frame, const QRegion& changed) override;
    QImage* lend(QSize size, QRegion& due) override;
    QSize size() const override { return bounds.size(); }
    void resize(QSize size) override { bounds.setSize(size); }
    QPoint position() const override { return bounds.topLeft(); }
    void move(QPoint position) override { bounds.moveTo(position); }
    void setTitle(const QString& to) override { title = to; }
    bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool on) override { fullScreen = on; }
    QString orientation() const override { return turned; }
    QString deviceOrientation() const override { return turned; }
    void setCursorVisible(bool visible) override { cursorVisible = visible; }
    void setCursorShape(const QString& shape) override { cursorShape = shape; }
    void setInputMethod(bool enabled, QRectF caret) override;
    void compositionChanged(QRectF caret) override;
    void dropComposition() override;
    QString clipboardText() const override { return clipboard; }
    void setClipboardText(const QString& text) override { clipboard = text; }

    // What is on the screen. Null until the first frame.
    QImage picture() const { return frame_ ? frame_->copy() : QImage(); }
    QRgb pixel(int x, int y) const { return frame_->pixel(x, y); }

    WindowListener* listener = nullptr;
    QRect bounds{0, 0, 640, 480};
    QString title, cursorShape = u"arrow"_s, turned = u"default"_s, clipboard;
    bool fullScreen = false, cursorVisible = true;
    std::optional<QRectF> inputMethodCaret;
    int compositionReports = 0, compositionsDropped = 0;
    int presented = 0;
    QRegion lastChanged;
    // Whether the stage is composed in the window's own picture, as on most desktops.
    bool lending = false;

private:
    const QImage* frame_ = nullptr;
    QImage own_;
    QString composing_;      // by the input method
    bool forgotten_ = false; // something, as the keys left
    bool ownIsShown_ = false;
};

class TestHost : public Host {
public:
    // Given another host, shares its folders: the same machine, started again.
    explicit TestHost(const TestHost* machine = nullptr);
    ~TestHost() override;

    // Lets time pass, running whatever falls due.
    void advance(double msecs);
    // The same in frames, at the default rate of 30 a second.
    void frames(int count = 1) { advance(count * 1000.0 / 30); }
    // Lets time pass until `done`, or for `limit` ms at most; returns `done`.
    bool advanceUntil(const std::function<bool()>& done, double limit = 60'000);
    // Whether only input could make anything happen.
    bool isAsleep() const { return !wake_ && arrivals_.empty(); }

    // Plugs in, unplugs or works game controllers.
    void setGameControllers(std::vector<GameController> controllers);
    bool holdsAudioDevice() const { return bool(audio_); }

    // Writes a file into the application folder, and returns its native path.
    QString addFile(const QString& relativePath, const QByteArray& bytes) const;

    const SystemFacts& facts() const override { return system; }
    const Folders& folders() const override { return places; }
    TestWindow& window() override { return window_; }
    void watchGameControllers(GameControllerWatcher watcher) override;
    double now() const override { return now_; }
    QDateTime localTime() const override;
    double random() override;
    void wakeAt(double time, std::function<void()> wake) override;
    void startWork(std::function<void()> work, std::function<void()> done) override;
    void fetch(const QUrl& url, std::function<void(qint64, qint64)> onProgress,
               std::function<void(FetchResult)> onDone) override;
    void chooseFile(const FileDialog& dialog,
                    std::function<void(std::optional<QString>)> onDone) override;
    void writeFile(const QString& path, const QByteArray& bytes, bool append) override;
    std::optional<DiskSpace> freeSpace(const QString&) const override {
        return DiskSpace{bytesFree, blockSize};
    }
    void playAudio(AudioCallback callback) override { audio_ = std::move(callback); }
    MediaOpener mediaOpener() override;
    std::unique_ptr<HtmlView> makeHtmlView(HtmlViewListener& listener) override;
    void openUrl(const QString& url) override { openedUrls += url; }
    void setIdleMode(const QString& mode) override { idleMode = mode; }
    void setAudioPlaybackMode(const QString& mode) override { audioPlaybackMode = mode; }
    void log(const QString& line) override { logged += line; }
    void quit() override { hasQuit = true; }

    SystemFacts system;
    Folders places;
    std::map<QString, QByteArray> web;   // by address; any other fetch fails
    std::optional<QString> dialogAnswer; // nothing cancels
    std::function<bool(const QString& path)> failsWrite;
    qint64 bytesFree = qint64(1) << 40; // what the disk says it has left, whatever it holds
    qint64 blockSize = 4096;
    QString mediaBackEnd = u"video.so"_s; // the real one, from the build
    // Its documents live in real time: they get on only while the test runs Qt's event loop. With
    // none, every view is a BlankHtmlView.
    QString htmlBackEnd = u"html.so"_s;

    std::vector<FileDialog> dialogs;
    QStringList openedUrls, logged;
    QString idleMode, audioPlaybackMode;
    bool hasQuit = false;
    // Once it is set, the audio device's output is added to it, silence included.
    std::optional<std::vector<AudioFrame>> heard;

private:
    bool runNext(double deadline);
    void moveClockTo(double time);

    std::shared_ptr<QTemporaryDir> disk_;
    TestWindow window_;
    std::vector<GameController> controllers_;
    GameControllerWatcher controllerWatcher_;
    double now_ = 0;
    double wakeTime_ = 0;
    std::function<void()> wake_;
    std::deque<std::function<void()>> arrivals_;
    AudioCallback audio_;
    std::mt19937 random_{1};
};

} // namespace kv
