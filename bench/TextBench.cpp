/*
 * Fills a message window with a page of text and ruby, and times both the whole page at once and
 * its gradual reveal. Each FullPage holds a game of its own, whose script sets up the layer and
 * stops; the benchmarks then write to that layer directly and move the test host's time on.
 */
#include "Bench.h"
#include "engine/Components.h"
#include "support/Game.h"

#include <QElapsedTimer>

namespace kv {
namespace {

// Ten lines of forty characters, each line with four rubies, in a message window.
struct FullPage {
    explicit FullPage(bool vertical) {
        game.config = u"<window width='1280' height='1080'/>"_s;
        game.play(uR"([add_lay layer=mes class=txt]
[lay layer=mes visible=true max_col=40 b_color=0x102040 b_alpha=0.7 layout='fontFamily="_明朝" lineHeight="175%" paddingLeft="40" paddingTop="40" paddingRight="40" blockProgression="%1"']
[s])"_s.arg(vertical ? u"rl" : u"tb"));
    }

    TextLayers& layers() const { return *game.components().textLayers; }
    TxtLayer& page() const { return *layers().getCurrentTxtlayFore(); }

    void write() const {
        // Clearing first makes each call lay out the same single page instead of adding to the
        // last.
        page().clearText();
        page().tagCh(text);
    }

    Game game;
    const QString text =
        u"吾輩《わがはい》は猫であります。名前《なまえ》はまだ無いのです"
        u"と見当《けんとう》がつかない薄暗い所で、記憶《きおく》している"_s.repeated(10);
};

KV_BENCH(textPage) {
    for (const bool vertical : {false, true}) {
        FullPage full(vertical);
        const double time = timeOf([&] {
            full.write();
            full.game.host.frames();
        });
        report.absolute(std::string("Write, compose and paint 400 characters with 40 rubies, ") +
                            (vertical ? "in columns" : "in lines"),
                        time, 3, "ms");
    }
}

KV_BENCH(textReveal) {
    constexpr int kRounds = 20;
    constexpr int kTicksTimed = 10;
    constexpr double kDelay = 100;
    FullPage full(false);
    // One tick is 100 ms of the host's time, so a timed stretch of ten is 1000 ms.
    full.layers().delay().setChWait(kDelay);
    const auto timeTicks = [&] {
        QElapsedTimer clock;
        clock.start();
        full.game.host.advance(kTicksTimed * kDelay);
        return double(clock.nsecsElapsed()) / 1e6 / kTicksTimed;
    };

    double first = kInfinity, last = kInfinity;
    for (int round = 0; round < kRounds; ++round) {
        full.write();
        // The first two ticks reveal nothing. Each timed stretch holds one ruby.
        full.game.host.advance(2.5 * kDelay);
        first = std::min(first, timeTicks());
        // With a flow of 400 this skips 379 ticks. The last stretch then ends at 2.5 + 10 + 379 +
        // 10 = 401.5 ticks, with 399 revealed, so its ticks all still have something to reveal.
        full.game.host.advance(
            (double(full.page().renderer().flow().size()) - 1 - 2 * kTicksTimed) * kDelay);
        last = std::min(last, timeTicks());
    }
    report.ratio("Revealing the last characters of a page against the first", last, first, 1.5);
}

} // namespace
} // namespace kv
