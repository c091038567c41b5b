/*
 * Plays a script that sets the cursor and steps the host's clock to see when the window shows it,
 * from a pointer that has not moved yet to an unknown shape, which ends in an error.
 */
#include "support/Game.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

namespace kv {
namespace {

TEST(Cursor, HidesWhileThePointerRests) {
    Game game;
    TestWindow& window = game.host.window();
    const auto showsAfter = [&](double msecs) {
        game.host.advance(msecs);
        return window.cursorVisible;
    };
    game.play(u"[waitclick][mouse autohide=false cursor=hand][waitclick][mouse cursor=x]"_s);
    EXPECT_TRUE(showsAfter(9000)) << "has not moved yet";
    // Each move starts the wait anew: 1990 ms after either one the cursor still shows, and 20 ms
    // more hide it.
    for (const double x : {10, 20}) {
        window.moveTo({x, 10});
        EXPECT_TRUE(showsAfter(1990));
    }
    EXPECT_FALSE(showsAfter(20));
    EXPECT_TRUE(game.host.isAsleep());
    window.listener->activationChanged(false);
    EXPECT_TRUE(showsAfter(9000));

    game.click();
    EXPECT_TRUE(showsAfter(9000)) << "is paused";
    EXPECT_EQ(window.cursorShape, u"hand"_s);
    game.click();
    EXPECT_FALSE(game.errors().isEmpty());
}

} // namespace
} // namespace kv
