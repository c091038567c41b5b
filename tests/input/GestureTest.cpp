/*
 * Checks how touch points turn into gestures, once through a whole game and once on the recogniser
 * alone. The first test plays a script with a label for each gesture, feeds it touches written as
 * text and compares what the labels trace. The second sends touch events to a dispatcher that the
 * recogniser was given, asks for its state in between and then checks the angles that it computes.
 */
#include "input/TapStateMng.h"
#include "runtime/display/InputEvents.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// "+1 0 0" puts finger 1 down, ">1 40 0" moves it, "-1" lifts it.
QString gesturesOf(const char* touches) {
    Game game;
    game.host.system.hasTouch = true;
    game.play(uR"([gesture_event swipe=*swipe f2tap=*f2tap f2move=*f2move f3tap=*f3tap global=true]
[event key=t label=*tap global=true][s]
*swipe
[trace text=&const.kv.eventArg][s]
*f2tap
[trace text=f2tap][s]
*f2move
[trace text="&const.kv.eventArg.pinchOpen + '/' + const.kv.eventArg.clockwise"][s]
*f3tap
[trace text=f3tap][s]
*tap
[wait time=99999][trace text=tap][s])"_s);
    for (const QString& touch : QString::fromLatin1(touches).split(u", "_s)) {
        const QStringList words = touch.mid(1).split(u' ');
        // The sign's place in the string is taken as the phase, so the string must follow the
        // order of TouchPhase. For "wait" this gives -1, which is not used.
        const auto phase = TouchPhase(u"+>-"_s.indexOf(touch[0]));
        // The T key starts *tap, whose long wait a tap cuts short, so "tap" in the result means
        // that one was recognised.
        if (touch == u"wait")
            game.key('T');
        else
            game.host.window().listener->touched(
                phase, words[0].toInt(), words[0] == u"1",
                {words.value(1).toDouble(), words.value(2).toDouble()});
        game.settle();
    }
    return game.traces() + game.errors();
}

TEST(Gestures, AreRecognisedFromTouchPoints) {
    // Moves of 32 pixels keep a touch a tap, even 64 from its start, while a single one of 33
    // spoils it. A touch yields one swipe: after "u" the long move to the left adds nothing. In
    // the pinch case finger 2 goes from 10 to about 14.1 pixels from finger 1 and then to 5, hence
    // open and then not.
    const std::pair<const char*, const char16_t*> cases[] = {
        {"wait, +1 0 0, >1 32 0, >1 64 0, -1", u"tap"},
        {"wait, +1 0 0, >1 33 0, -1", u""},
        {"+1 50 50, >1 50 10, >1 0 10, -1, +1 0 0, >1 40 40", u"u r"},
        {"+1 0 0, +2 9 9, -1, +3 0 0, >3 99 0, -2, -3, +1 99 0, >1 0 0", u"f2tap l"},
        {"+1 0 0, +2 10 0, >2 10 10, >2 5 0", u"true/true false/false"},
        {"+1 0 0, +2 0 0, +3 0 0, +4 0 0, -2, -1", u"f3tap"},
        {">1 0 0, >1 99 0, -1", u""},
    };
    for (const auto& [touches, expected] : cases)
        EXPECT_EQ(gesturesOf(touches), QString::fromUtf16(expected)) << touches;
}

// What modules may ask of the recogniser, which the engine itself does not.
TEST(Gestures, TellWhetherLiftingWouldSpoilATapAndWhatTurnFingersMade) {
    EventDispatcher stage;
    const TapStateMng states(stage);
    const auto touch = [&](EventType type, int id) {
        stage.dispatch(TouchEvent(type, {.id = id, .isPrimary = id == 1, .position = {0, 0}}));
        return std::pair(states.isSpoilPull(), states.is3tapping());
    };
    EXPECT_EQ(touch(events::touchBegin, 1), std::pair(false, false));
    EXPECT_EQ(touch(events::touchBegin, 2), std::pair(true, false));
    EXPECT_EQ(touch(events::touchBegin, 3), std::pair(true, true));
    EXPECT_EQ(touch(events::touchEnd, 3), std::pair(true, false));
    touch(events::touchEnd, 2);
    EXPECT_EQ(touch(events::touchEnd, 1), std::pair(false, false));

    // Counted anticlockwise as seen on the screen, whose y grows downwards.
    EXPECT_DOUBLE_EQ(TapStateMng::getPhi({1, 0}, {0, -1}, {0, 0}), 90);
    // Seen from (10, 5) the points are (1, 0) and (0, 1): a quarter turn down the screen, so
    // clockwise and negative.
    EXPECT_DOUBLE_EQ(TapStateMng::getPhi({11, 5}, {10, 6}, {10, 5}), -90);
    EXPECT_DOUBLE_EQ(TapStateMng::getPhi({1, 0}, {-1, 0}, {0, 0}), 180);
}

} // namespace
} // namespace kv
