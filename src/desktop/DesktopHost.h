#pragma once

// The host on a real Linux desktop. It needs a QApplication, whose event loop drives it.

#include "desktop/AudioOutput.h"
#include "desktop/DesktopWindow.h"
#include "desktop/Machine.h"
#include "desktop/ScreenSaver.h"
#include "desktop/StopSignals.h"

#include <QElapsedTimer>
#include <QThreadPool>

class QFileDialog;

namespace kv {

class GamePads;
class HttpClient;

class DesktopHost : public Host {
public:
    // Fails with an Error when the descriptor or the asset key is bad.
    explicit DesktopHost(const Launch& launch);
    ~DesktopHost() override;

    const SystemFacts& facts() const override { return facts_; }
    const Folders& folders() const override { return folders_; }
    DesktopWindow& window() override { return window_; }
    void watchGameControllers(GameControllerWatcher watcher) override;
    double now() const override;
    QDateTime localTime() const override;
    double random() override;
    void wakeAt(double time, std::function<void()> wake) override;
    void startWork(std::function<void()> work, std::function<void()> done) override;
    void fetch(const QUrl& url, std::function<void(qint64, qint64)> onProgress,
               std::function<void(FetchResult)> onDone) override;
    void chooseFile(const FileDialog& dialog,
                    std::function<void(std::optional<QString>)> onDone) override;
    void writeFile(const QString& path, const QByteArray& bytes, bool append) override;
    std::optional<DiskSpace> freeSpace(const QString& path) const override;
    void playAudio(AudioCallback callback) override { audio_.play(std::move(callback)); }
    MediaOpener mediaOpener() override;
    std::unique_ptr<HtmlView> makeHtmlView(HtmlViewListener& listener) override;
    void openUrl(const QString& url) override;
    void setIdleMode(const QString& mode) override;
    // A desktop mixes the sound of every application as it is.
    void setAudioPlaybackMode(const QString&) override {}
    void log(const QString& line) override;
    void quit() override;

private:
    // Runs `action` from the event loop. Any thread may ask.
    void post(std::function<void()> action);

    SystemFacts facts_;
    Folders folders_;
    QElapsedTimer clock_;
    QTimer alarm_;
    std::function<void()> wake_;
    StopSignals stopSignals_;
    DesktopWindow window_;
    ScreenSaver screenSaver_;
    std::unique_ptr<GamePads> gamePads_;
    AudioOutput audio_;
    std::unique_ptr<HttpClient> http_;
    std::vector<std::unique_ptr<QFileDialog>> dialogs_;
    QThreadPool workers_; // last: it waits for its threads, which post to alarm_
};

} // namespace kv
