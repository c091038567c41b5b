/*
 * Reads game controllers through SDL and reduces them to four axes and a row of buttons. read()
 * lets SDL update, drops the devices that have gone, opens new ones, and then takes the state of
 * those in open_. Models that SDL knows go through its controller mapping, others through their
 * raw joystick. Starting and stopping SDL's subsystem happens under the lock shared with other
 * users of SDL.
 */
#include "core/Error.h"
#include "desktop/GamePads.h"
#include "desktop/SdlLock.h"

#include <SDL.h>

namespace kv {

namespace {

// Scripts see whole numbers only, and a stick held on the diagonal reaches the end of neither axis.
constexpr int kPushed = SDL_JOYSTICK_AXIS_MAX / 2;

int pushOf(int position) {
    // With the limit at 32767 / 2 = 16383, a position of 20000 gives 1, -20000 gives -1 and 16383
    // still gives 0.
    return (position > kPushed) - (position < -kPushed);
}

GameController::Control axis(int position, bool less = false, bool more = false) {
    // One pressed direction overrides the stick: less alone gives 0 - 1 = -1. With both or neither
    // pressed, the stick decides.
    return {false, double(less != more ? more - less : pushOf(position))};
}

// A model that SDL knows: its buttons come in the same order on every make.
std::vector<GameController::Control> controlsOf(SDL_GameController* pad) {
    const auto at = [&](SDL_GameControllerAxis which) {
        return SDL_GameControllerGetAxis(pad, which);
    };
    const auto down = [&](int which) {
        return SDL_GameControllerGetButton(pad, SDL_GameControllerButton(which)) != 0;
    };
    std::vector controls{axis(at(SDL_CONTROLLER_AXIS_LEFTX), down(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                              down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)),
                         axis(at(SDL_CONTROLLER_AXIS_RIGHTX)), axis(at(SDL_CONTROLLER_AXIS_RIGHTY)),
                         axis(at(SDL_CONTROLLER_AXIS_LEFTY), down(SDL_CONTROLLER_BUTTON_DPAD_UP),
                              down(SDL_CONTROLLER_BUTTON_DPAD_DOWN))};
    // The direction pad is already in the axes, so the buttons stop short of it.
    for (int button = SDL_CONTROLLER_BUTTON_A; button < SDL_CONTROLLER_BUTTON_DPAD_UP; ++button)
        controls.push_back({true, double(down(button))});
    // Triggers are axes to SDL; past half way they count as pressed buttons, after the others.
    for (const auto trigger : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
        controls.push_back({true, double(at(trigger) > kPushed)});
    return controls;
}

// For a model without a mapping, the first two axes and the first hat serve as stick and direction
// pad. The right stick's axes stay 0, and buttons come in the device's own order. SDL answers 0
// for an axis or hat that the device lacks.
std::vector<GameController::Control> controlsOf(SDL_Joystick* stick) {
    const int hat = SDL_JoystickGetHat(stick, 0);
    std::vector controls{
        axis(SDL_JoystickGetAxis(stick, 0), hat & SDL_HAT_LEFT, hat & SDL_HAT_RIGHT), axis(0),
        axis(0), axis(SDL_JoystickGetAxis(stick, 1), hat & SDL_HAT_UP, hat & SDL_HAT_DOWN)};
    for (int button = 0; button < SDL_JoystickNumButtons(stick); ++button)
        controls.push_back({true, double(SDL_JoystickGetButton(stick, button))});
    return controls;
}

class SdlGamePadReader : public GamePadReader {
public:
    SdlGamePadReader() {
        const std::scoped_lock lock(sdlSubsystemMutex);
        // Hints have to be set before the subsystem starts. This one keeps SDL from installing its
        // own handlers for SIGINT and SIGTERM.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // SDL has no window of ours, so to it we are always in the background.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            throw Error(u"No game controllers: "_s + QString::fromUtf8(SDL_GetError()));
    }

    ~SdlGamePadReader() override {
        // The devices must be closed while the subsystem still runs; left to the member's
        // destructor, that would happen after it has quit.
        open_.clear();
        const std::scoped_lock lock(sdlSubsystemMutex);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    Reading read() override {
        SDL_JoystickUpdate();
        std::erase_if(open_, [](const auto& entry) {
            return !SDL_JoystickGetAttached(entry.second.stick.get());
        });
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            openDevice(index);
        // The state is asked for directly and nothing here takes events, so they would pile up in
        // SDL's queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        Reading reading;
        for (const auto& [id, device] : open_) {
            reading.controllers.push_back(
                {id, device.pad ? controlsOf(device.pad.get()) : controlsOf(device.stick.get())});
            // A controller without a path adds an empty name, which keeps both lists in the same
            // order.
            reading.devices += QFile::decodeName(SDL_JoystickPath(device.stick.get()));
        }
        return reading;
    }

private:
    struct Device {
        std::shared_ptr<SDL_Joystick> stick;
        std::shared_ptr<SDL_GameController> pad; // null for a model that SDL does not know
    };

    void openDevice(int index) {
        // An index can pass to another device when one is unplugged, while the instance id stays
        // with its device, so open_ goes by the id.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        SDL_Joystick* stick = open_.contains(id) ? nullptr : SDL_JoystickOpen(index);
        if (!stick)
            return;
        open_[id].stick.reset(stick, SDL_JoystickClose);
        if (SDL_IsGameController(index))
            open_[id].pad.reset(SDL_GameControllerOpen(index), SDL_GameControllerClose);
    }

    std::map<SDL_JoystickID, Device> open_;
};

} // namespace

GamePadReader* kestovarMakeGamePadReader() {
    return new SdlGamePadReader;
}

} // namespace kv
