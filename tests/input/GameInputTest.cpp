/*
 * Hands made-up controller states to the host and checks what a playing script learns of them.
 * Both tests go through `after`, which sets the states, lets the game settle and returns the
 * traces together with the errors, so that an unexpected error fails the comparison too. Lasting
 * values are read back by name from the script's variables.
 */
#include "support/Game.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct Controller : testing::Test {
    Controller() { game.host.system.hasGameControllers = true; }

    // Axes come first and buttons after them in one list, told apart by the flag. The script's
    // count covers both: four axes and one button make 5.
    static GameController pad(int id, std::vector<double> axes, std::vector<double> buttons) {
        GameController controller{id};
        for (const double value : axes)
            controller.controls.push_back({false, value});
        for (const double value : buttons)
            controller.controls.push_back({true, value});
        return controller;
    }

    QString after(std::vector<GameController> controllers) {
        game.host.setGameControllers(std::move(controllers));
        game.settle();
        return game.traces() + game.errors();
    }

    QString variable(const QString& name) const {
        return game.value(u"const.kv.gameinp."_s + name).toString();
    }

    Game game;
};

TEST_F(Controller, TheFirstIsAdoptedAndKeptUntilItGoes) {
    game.host.setGameControllers({pad(1, {0, 0, 0, 0}, {0})});
    game.play(uR"([event key=gamestick label=*stick global=true][s]
*stick
[trace text=&const.kv.gameinp.stick][s])"_s);
    EXPECT_EQ(variable(u"count"_s), u"5"_s);
    EXPECT_EQ(after({pad(1, {-1, 1, 1, 0.9}, {0}), pad(2, {0, 0}, {})}), u"4"_s);
    // Nothing is traced, as the stick still reads 4 and the second pad, though its axes have
    // moved, is not the adopted one.
    EXPECT_EQ(after({pad(1, {-1, 1, 1, 0.9}, {1}), pad(2, {1, 1}, {})}), u""_s);
    EXPECT_EQ(after({pad(1, {1, 0, 0, -1}, {1})}), u"9"_s);
    after({});
    EXPECT_EQ(variable(u"enabled"_s) + variable(u"stick"_s), u"false5"_s);
    after({pad(3, {0, 0}, {})});
    EXPECT_EQ(after({pad(3, {0, 1}, {})}), u"2"_s);
}

TEST_F(Controller, EveryOtherButtonClicksTheFocus) {
    game.addPicture(u"strip"_s, {30, 10}, Qt::red);
    game.play(uR"([add_lay layer=mes class=txt][lay layer=mes visible=true]
[button page=fore pic=strip label=*hit arg=first call=true]
[button page=fore pic=strip label=*hit arg=second call=true]
[set_focus to=0][set_focus to=next][s]
*hit
[trace text="&const.kv.eventArg + ':' + const.kv.gameinp.buttons@str"][return])"_s);
    after({pad(1, {}, {0, 0, 0, 0})});
    EXPECT_EQ(after({pad(1, {}, {0, 1, 0, 0})}), u""_s);
    // Button 0 clicks what has the focus, the second button after `to=0` and `to=next`. In the
    // traced 0001 button 0 is the rightmost digit.
    EXPECT_EQ(after({pad(1, {}, {1, 0, 0, 0})}), u"second:0001"_s);
    EXPECT_EQ(after({pad(1, {}, {0, 0, 0, 0})}), u""_s);
}

} // namespace
} // namespace kv
