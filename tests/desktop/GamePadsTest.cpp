/*
 * Drives GamePads with SDL's virtual joystick, from its appearance through its input to its
 * removal, once for each of two joystick types. Each report replaces the list of controllers in
 * seen, which the waits then search for the joystick's instance id.
 */
#include "desktop/GamePads.h"

#include "core/Files.h"
#include "desktop/RunUntil.h"

#include <QTemporaryDir>

#include <SDL2/SDL.h>
#include <gmock/gmock.h>

namespace kv {
namespace {

TEST(GamePads, FollowsAControllerFromPluggingToUnplugging) {
    for (const SDL_JoystickType type :
         {SDL_JOYSTICK_TYPE_UNKNOWN, SDL_JOYSTICK_TYPE_GAMECONTROLLER}) {
        const QTemporaryDir devices;
        std::vector<GameController> seen;
        GamePads pads([&](const auto& now) { seen = now; },
                      [](const QString& line) { FAIL() << line.toStdString(); }, devices.path());
        pads.update();
        // With an empty device folder, an update must not start SDL's joystick system.
        ASSERT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);

        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        const int index = SDL_JoystickAttachVirtual(type, 2, 4, 0);
        SDL_Joystick* stick = SDL_JoystickOpen(index);
        // Searches afresh on each call, since an iterator kept from before would be invalid once
        // seen is assigned again.
        const auto ours = [&] {
            return std::ranges::find(seen, SDL_JoystickInstanceID(stick), &GameController::id);
        };
        // A file named js0 in the watched folder stands for a device being plugged in.
        replaceFile(devices.filePath(u"js0"_s), {});
        ASSERT_TRUE(runUntil([&] { return ours() != seen.end(); }));

        // 23000 of 32767 is about 0.7, yet it is expected as a full 1, and its negative as -1.
        SDL_JoystickSetVirtualAxis(stick, 0, 23000);
        SDL_JoystickSetVirtualAxis(stick, 1, -23000);
        SDL_JoystickSetVirtualButton(stick, 1, 1);
        // Button 1 is set last and waited for; buttons 0 and 1 are controls 4 and 5, after those
        // of the axes.
        ASSERT_TRUE(runUntil([&] { return ours()->controls[5].value == 1; }));
        using Control = GameController::Control;
        EXPECT_EQ(ours()->controls[0], (Control{false, 1}));
        EXPECT_EQ(ours()->controls[3], (Control{false, -1}));
        EXPECT_EQ(ours()->controls[4], (Control{true, 0}));

        SDL_JoystickDetachVirtual(index);
        EXPECT_TRUE(runUntil([&] { return ours() == seen.end(); }));
        SDL_JoystickClose(stick);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
}

} // namespace
} // namespace kv
