/*
 * Tells a watcher the state of the game controllers when it differs from the last report. Folder
 * changes, device input and retries all start the one timer due_, whose timeout runs update().
 * That makes the back end once a device is seen, reads it, and has listenTo() open the devices so
 * that their next input starts the timer again. The constructor reads nothing, so controllers
 * already plugged in wait for a call of update() or a change in the folder.
 */
#include "desktop/GamePads.h"

#include "core/Error.h"
#include "desktop/BackEnds.h"

#include <QDir>

#include <fcntl.h>
#include <unistd.h>

namespace kv {

namespace {

// A new device gets its permissions, and SDL hears of it, a moment after it appears.
constexpr int kSettlingTime = 500; // ms
constexpr int kPollInterval = 16;

} // namespace

GamePads::GamePads(GameControllerWatcher watcher, std::function<void(const QString&)> log,
                   QString deviceFolder)
    : watcher_(std::move(watcher)), log_(std::move(log)), deviceFolder_(std::move(deviceFolder)) {
    due_.setSingleShot(true);
    QObject::connect(&due_, &QTimer::timeout, [this] { update(); });
    QObject::connect(&folderWatch_, &QFileSystemWatcher::directoryChanged,
                     [this] { due_.start(kSettlingTime); });
    if (QFile::exists(deviceFolder_))
        folderWatch_.addPath(deviceFolder_);
}

void GamePads::update() {
    if (!hasReader())
        return;
    const GamePadReader::Reading reading = reader_->read();
    std::erase_if(devices_,
                  [&](const auto& open) { return !reading.devices.contains(open.first); });
    // A device that has no file, will not open yet or has stopped its notifier cannot wake us, so
    // it is read again after 16 ms, about 60 times a second.
    for (const QString& path : reading.devices)
        if (!listenTo(path))
            due_.start(kPollInterval);
    // The watcher may destroy this object, so a copy of it is called, and nothing here is touched
    // afterwards.
    if (std::exchange(reported_, reading.controllers) != reading.controllers)
        GameControllerWatcher{watcher_}(reading.controllers);
}

bool GamePads::hasReader() {
    const auto isPluggedIn = [this] {
        return !QDir(deviceFolder_).entryList({u"js*"_s}, QDir::Files | QDir::System).isEmpty();
    };
    if (!triedReader_ && isPluggedIn()) {
        // Set before the attempt, so that a failure is logged once and not tried again at the next
        // update.
        triedReader_ = true;
        try {
            reader_.reset(backEndFunction<decltype(kestovarMakeGamePadReader)>(
                u"gamepad"_s, "kestovarMakeGamePadReader")());
        } catch (const Error& error) {
            log_(error.message());
        }
    }
    return reader_ != nullptr;
}

// The device is opened a second time, only to be woken by it; each opening gets all its reports.
bool GamePads::listenTo(const QString& path) {
    // Entries of a std::map stay where they are, so the lambda below can hold this reference until
    // update() erases the device.
    Device& device = devices_[path];
    if (device.file.isOpen())
        return device.notifier.isEnabled();
    const int descriptor =
        open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0 ||
        !device.file.open(descriptor, QIODevice::ReadOnly, QFile::AutoCloseHandle))
        return false;
    device.notifier.setSocket(descriptor);
    device.notifier.setEnabled(true);
    QObject::connect(&device.notifier, &QSocketNotifier::activated, [this, &device, descriptor] {
        char reports[4096];
        // An unplugged device is readable for ever.
        if (::read(descriptor, reports, sizeof reports) <= 0 && errno != EAGAIN)
            device.notifier.setEnabled(false);
        // Left to the timer, because update() may erase this device, and with it the notifier
        // whose signal is being handled.
        due_.start(0);
    });
    return true;
}

} // namespace kv
