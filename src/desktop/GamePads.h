#pragma once

// Host::watchGameControllers on the desktop. Most players have no controller, so all that runs for
// them is a watch on /dev/input; SDL is loaded when a controller is first seen there. Even then
// nothing polls: SDL is asked only when the controller's device has something to read.

#include "core/Text.h"
#include "runtime/loop/GameController.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <map>
#include <memory>

namespace kv {

// The back end "gamepad". Every controller has four axes (left stick or direction pad across, right
// stick across and down, left stick or direction pad down), each -1, 0 or 1, and then its buttons.
class GamePadReader {
public:
    struct Reading {
        std::vector<GameController> controllers;
        QStringList devices; // the file of each; empty for one that has none
    };

    virtual ~GamePadReader() = default;
    virtual Reading read() = 0;
};

extern "C" GamePadReader* kestovarMakeGamePadReader();

class GamePads {
public:
    // `deviceFolder` is where the system's joystick devices come and go.
    GamePads(GameControllerWatcher watcher, std::function<void(const QString&)> log,
             QString deviceFolder = u"/dev/input"_s);

    // Reports what has changed. The watcher may destroy this object.
    void update();

private:
    struct Device {
        QFile file;
        QSocketNotifier notifier{QSocketNotifier::Read};
    };

    bool hasReader();
    bool listenTo(const QString& path);

    GameControllerWatcher watcher_;
    std::function<void(const QString&)> log_;
    QString deviceFolder_;
    QFileSystemWatcher folderWatch_;
    QTimer due_;
    bool triedReader_ = false;
    std::unique_ptr<GamePadReader> reader_;
    std::map<QString, Device> devices_;
    std::vector<GameController> reported_;
};

} // namespace kv
