/*
 * Shows a still HTML page in a layer and counts the frames that the window presents while nothing
 * on the page changes.
 */
#include "Bench.h"
#include "desktop/RunUntil.h"
#include "support/Game.h"

namespace kv {
namespace {

constexpr int kSettleTime = 1000;
constexpr int kWatchTime = 3000;

KV_BENCH(html) {
    Game game;
    game.host.system.hasHtmlView = true;
    game.addFile(u"page.html"_s, "<body style='background:blue'><h1>見出し</h1><p>本文</p>");
    game.play(u"[add_lay layer=h class=htm][lay layer=h url=page visible=true][s]"_s);

    const TestWindow& window = game.host.window();
    // Returns false so that runUntil goes on for the whole time it is given.
    const auto step = [&game] {
        game.host.frames();
        return false;
    };
    runUntil([&] { return step() || window.pixel(1, 1) == qRgb(0, 0, 255); });
    // Late repaints of the first showing pass here, before the count begins.
    runUntil(step, kSettleTime);
    const int before = window.presented;
    runUntil(step, kWatchTime);
    report.absolute("Repaints of a still HTML page in 3 s", window.presented - before, 0, "frames");
}

} // namespace
} // namespace kv
