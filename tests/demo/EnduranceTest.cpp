// A careless reader plays the demo for hours of virtual time: clicks anywhere, keys, the wheel,
// skip held down, menus opened and left, bookmarks saved and loaded, at any moment, typing and
// transitions included. The game must neither fail nor get stuck, and must not grow.
//
// CI plays an hour, and under the sanitizers, which take about fifty times as long, six minutes:
// too little to judge the heap by, but enough for them to see what each kind of input does.
// KESTOVAR_ENDURANCE_HOURS plays longer:
//   KESTOVAR_ENDURANCE_HOURS=10 build/sanitize/bin/test_demo --gtest_filter='Endurance.*'

#include "demo/Demo.h"
#include "engine/Components.h"
#include "runtime/loop/Keys.h"

#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer's own count of what is allocated; GCC ships the function but not its header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <random>

namespace kv {
namespace {

constexpr double kMinute = 60'000, kHour = 60 * kMinute;
// A stretch in which every place of the demo can be left by chance, many times over.
constexpr double kLongestStay = 20 * kMinute;
// Growth allowed after the first hour, for what only grows to a bound: caches, the backlog.
constexpr double kGrowth = 1.1;
constexpr std::size_t kSlack = 4 << 20;

std::size_t heapInUse() {
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

#ifdef __SANITIZE_ADDRESS__
constexpr double kHoursInCI = 0.1;
#else
constexpr double kHoursInCI = 1;
#endif
// Less than this, and the engine has not yet met all it will keep.
constexpr double kHoursToJudgeTheHeap = 1;

double hoursToPlay() {
    bool given = false;
    const double hours = qEnvironmentVariable("KESTOVAR_ENDURANCE_HOURS").toDouble(&given);
    return given && hours > 0 ? hours : kHoursInCI;
}

class CarelessReader {
public:
    explicit CarelessReader(Game& game) : game_(game) {}

    // Does one thing, and then lets a moment pass: a frame, a few seconds, or anything between.
    void act() {
        TestWindow& window = game_.host.window();
        const int choice = pick(100);
        if (choice < 45)
            window.click(somewhere());
        else if (choice < 50)
            window.click(somewhere(), MouseButton::Right);
        else if (choice < 56)
            window.wheel(pick(2) ? 120 : -120, somewhere());
        else if (choice < 60)
            holdSkip();
        else if (choice < 62)
            window.moveTo(somewhere());
        else
            window.key(kKeys[pick(std::size(kKeys))]);
        const double pauses[] = {1000.0 / 60, 200, 1500, 6000};
        game_.host.advance(pauses[pick(std::size(pauses))] * (0.5 + real()));
    }

private:
    // Reading keys, the bar's letters, the menus' keys, and letters for the name.
    static constexpr unsigned kKeys[] = {keys::enter,  keys::enter,
                                         keys::down,   keys::up,
                                         keys::left,   keys::right,
                                         keys::tab,    keys::escape,
                                         keys::space,  'S',
                                         'L',          'B',
                                         'A',          'K',
                                         'E',          'T',
                                         keys::pageUp, keys::pageDown,
                                         'X',          keys::backspace};

    void holdSkip() {
        TestWindow& window = game_.host.window();
        window.keyDown(keys::control);
        for (int held = pick(40); held >= 0; --held) {
            window.keyDown(keys::control); // the key repeats while it is held
            game_.host.advance(50);
        }
        window.keyUp(keys::control);
    }

    QPointF somewhere() { return {real() * 1280, real() * 720}; }
    int pick(std::size_t count) {
        return int(std::uniform_int_distribution<std::size_t>(0, count - 1)(random_));
    }
    double real() { return std::uniform_real_distribution<>()(random_); }

    Game& game_;
    std::mt19937 random_{20261229};
};

TEST(Endurance, ACarelessReaderNeitherBreaksNorStallsNorSwellsTheDemo) {
    Game game;
    layDemo(game, Shipped::Loose, Page::Blank);
    game.start();
    // Once through with care first, so that every picture, sound and page has been met.
    DemoReader careful(game);
    ASSERT_TRUE(careful.readUntil(DemoReader::Place::TheEnd)) << careful.where();
    CarelessReader reader(game);

    const double end = game.host.now() + hoursToPlay() * kHour;
    const double settled = game.host.now() + std::min(kHour, hoursToPlay() * kHour / 4);
    const double halfway = (settled + end) / 2;
    // The most heap seen at the title screen, after settling, before and after halfway. An engine
    // that has just started holds less, and one that has played a while holds the glyphs, bitmaps
    // and sounds it has met; that may grow to a bound, but never further.
    std::optional<std::size_t> mostBefore, mostAfter;
    QString place;
    double placeSince = game.host.now();
    int restarts = 0;

    while (game.host.now() < end) {
        reader.act();
        ASSERT_EQ(game.errors(), u""_s) << "at " << game.host.now() / kMinute << " minutes";
        if (std::exchange(game.host.hasQuit, false)) {
            ++restarts;
            game.start(); // the player chose to quit: start again, on the same machine
        }

        const ScriptState& state = game.components().state;
        const QString now = state.where() + u' ' + QString::number(state.idxToken);
        if (now != place) {
            place = now;
            placeSince = game.host.now();
        }
        ASSERT_LT(game.host.now() - placeSince, kLongestStay)
            << "stuck at " << place.toStdString() << " after " << state.lastTokens(3).toStdString();

        // The title screen is the same every time, so the heap there is compared with itself.
        const bool atTitle = state.scriptFn == u"main" && state.lastTokens(1) == u"[s]";
        if (atTitle && game.host.now() >= settled) {
            std::optional<std::size_t>& most = game.host.now() < halfway ? mostBefore : mostAfter;
            most = std::max(most.value_or(0), heapInUse());
        }
    }
    if (hoursToPlay() < kHoursToJudgeTheHeap)
        return;
    ASSERT_TRUE(mostBefore) << "the title screen never came before halfway";
    ASSERT_TRUE(mostAfter) << "the title screen never came after halfway";
    EXPECT_LE(*mostAfter, *mostBefore * kGrowth + kSlack)
        << "at the title screen the heap grew from " << *mostBefore << " to " << *mostAfter
        << " bytes, with " << restarts << " restarts";
}

} // namespace
} // namespace kv
