#pragma once

// The one seam between the engine and the machine. Everything that differs between machines, or
// between two runs on the same one, comes through here; that is what lets a test replay a game on
// a virtual clock, or play it as a phone would. All of it is called on the display thread, and
// every callback arrives there, between frames.

#include "runtime/loop/AudioFrame.h"
#include "runtime/loop/GameController.h"
#include "runtime/loop/Window.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kv {

class HtmlView;
class HtmlViewListener;
struct ByteSource;
struct MediaFile;

struct SystemFacts {
    // Its first three letters name the system: WIN, MAC, LNX, AND or IOS.
    QString version = u"LNX 32,0,0,0"_s;
    // "Desktop" for an installed application or the stand-alone player, "PlugIn" in a web page.
    QString playerType = u"Desktop"_s;
    unsigned contentVersion = 32;
    QString runtimeVersion = u"32.0.0.0"_s;
    QString os = u"Linux"_s;
    QString language = u"ja"_s;
    bool isDebugger = false;

    QSize screen{1920, 1080};
    double screenDpi = 96;
    double pixelAspectRatio = 1;

    bool hasNativeWindow = true;
    bool hasCursor = true;
    bool hasTouch = false;
    bool hasGameControllers = false;
    bool hasHtmlView = false;
    QStringList supportedOrientations; // empty where the screen does not turn

    QByteArray descriptor; // application.xml; empty for the stand-alone player
    QStringList arguments; // of the launch; files as absolute paths
    QUrl page;             // in a web page: its address, with the page parameters

    QString assetKey;       // never to be printed
    QString supportAddress; // where error mails go
};

// Absolute native paths, without a slash at the end.
struct Folders {
    QString application; // "app:/"
    QString storage;     // "app-storage:/"
    QString stores;
    QString desktop;
    QString modules; // the only place that native code is loaded from
    QString home;
    QStringList player; // what the player itself is made of: its program's folder, its libraries'
};

struct FetchResult {
    QByteArray bytes;
    std::optional<QString> failure; // an HTTP error status is a failure too
};

struct DiskSpace {
    qint64 bytesFree = 0; // what may still be written
    qint64 blockSize = 0; // what the smallest file takes; a file takes whole blocks
};

struct FileDialog {
    enum class Mode { Open, Save };

    Mode mode = Mode::Open;
    QString path; // to offer when saving
    QString filterLabel;
    QString filterPatterns; // as "*.kvd;*.zip"
};

class Host {
public:
    virtual ~Host() = default;

    virtual const SystemFacts& facts() const = 0;
    virtual const Folders& folders() const = 0;
    virtual Window& window() = 0;
    // Calls `watcher` at once if any controller is connected, and then after every change. An empty
    // one ends that.
    virtual void watchGameControllers(GameControllerWatcher watcher) = 0;

    // Milliseconds since the host started.
    virtual double now() const = 0;
    virtual QDateTime localTime() const = 0;
    // Evenly from 0 up to 1.
    virtual double random() = 0;

    // Calls `wake` once, when the clock reaches `time`. Replaces the call asked for before; with an
    // empty `wake` it only cancels that. This is the host's only timer, so nothing polls.
    virtual void wakeAt(double time, std::function<void()> wake) = 0;
    // Runs `work` on another thread and then `done`. Neither may throw.
    virtual void startWork(std::function<void()> work, std::function<void()> done) = 0;

    // `total` is 0 when the server does not say. `onProgress` may be empty.
    virtual void fetch(const QUrl& url, std::function<void(qint64 loaded, qint64 total)> onProgress,
                       std::function<void(FetchResult)> onDone) = 0;
    // Frames go on while the dialog is open. Nothing means cancelled.
    virtual void chooseFile(const FileDialog& dialog,
                            std::function<void(std::optional<QString> path)> onDone) = 0;
    // Writes as replaceFile or appendFile does. Here so that a test can fill the disk.
    virtual void writeFile(const QString& path, const QByteArray& bytes, bool append) = 0;
    // The room left on the disk holding the existing folder `path`; nothing when the system
    // cannot tell.
    virtual std::optional<DiskSpace> freeSpace(const QString& path) const = 0;

    // Has the audio device pull its samples from `callback`, the one callback that runs on another
    // thread. Without a device it is pulled at the same pace, unheard. An empty one lets the device
    // go; the callback before it is not running once this returns.
    virtual void playAudio(AudioCallback callback) = 0;
    // What opens videos and streamed sounds, on any thread. It is loaded at the first call, which
    // fails with an Error where it is not installed.
    using MediaOpener = void (*)(const ByteSource& source, MediaFile& file);
    virtual MediaOpener mediaOpener() = 0;
    // Loaded, and failing, in the same way. The listener must outlive the view.
    virtual std::unique_ptr<HtmlView> makeHtmlView(HtmlViewListener& listener) = 0;

    virtual void openUrl(const QString& url) = 0;
    // "keepAwake" or "normal".
    virtual void setIdleMode(const QString& mode) = 0;
    // "ambient": the game's sound mixes with that of other applications, and is silenced with the
    // device, where the system knows such a thing.
    virtual void setAudioPlaybackMode(const QString& mode) = 0;
    // One line of plain text for whoever started the player.
    virtual void log(const QString& line) = 0;
    // Ends the application, cleanly, once the current callback has returned.
    virtual void quit() = 0;
};

} // namespace kv
