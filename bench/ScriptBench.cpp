#include "Bench.h"
#include "script/Rewritings.h"
#include "support/Game.h"

namespace kv {
namespace {

constexpr int kRounds = 500'000;

// A game that goes round a loop kRounds times at each click, after `lines` lines of other script.
void startLoop(Game& game, int lines) {
    game.play(
        u"[jump label=*start]\n"_s + u"*other\n昔々、[r]あるところに[l]\n"_s.repeated(lines / 2) +
        u"*start\n&N=%1\n&i=0\n[waitclick]\n*a\n&i=i+1\n[jump label=*a cond=i<N]\n[jump label=*start]"_s
            .arg(kRounds));
}

// Plays `count` [if] blocks, one inside the other or one after the other.
void playBlocks(int count, bool nested) {
    Game game;
    const QString blocks = nested
                               ? u"[if exp=true]"_s.repeated(count) + u"[endif]"_s.repeated(count)
                               : u"[if exp=true][endif]"_s.repeated(count);
    game.play(blocks + u"[s]"_s);
}

// Plays `count` lines, each a label and a jump to the next one, or each a label and a statement.
void playLabels(int count, bool jumping) {
    Game game;
    QString script;
    for (int i = 0; i < count; ++i)
        script += (jumping ? u"[jump label=*l%1]\n*l%1\n"_s : u"&n=%1\n*l%1\n"_s).arg(i);
    game.play(script + u"[s]"_s);
}

} // namespace

// A jump parses its tag and ends a stretch of read marks, so it costs a few statements; finding its
// label must not add the length of the script.
KV_BENCH(scriptLabels) {
    constexpr int kJumps = 100'000;
    const auto [jumping, flat] =
        timeBoth([] { playLabels(kJumps, true); }, [] { playLabels(kJumps, false); });
    report.ratio("100,000 jumps, each to a new label, against as many statements", jumping, flat,
                 5);
}

KV_BENCH(scriptNesting) {
    constexpr int kBlocks = 20'000;
    const auto [nested, inARow] =
        timeBoth([] { playBlocks(kBlocks, true); }, [] { playBlocks(kBlocks, false); });
    report.ratio("20,000 nested [if] blocks, against as many in a row", nested, inARow, 1.5);
}

KV_BENCH(scriptLoad) {
    QByteArray bytes;
    while (bytes.size() < 1'000'000)
        bytes += "*scene\n[lay layer=base fn=\"bg 01\" visible=true]\t; 場面\n&save:n=save:n+1\n"
                 "吾輩《わがはい》は猫である。[l][r]\n名前はまだ無い。[p er=true]\n";
    report.absolute("Loading a 1 MB script", timeOf([&] {
                        Script script(decodeUtf8(bytes));
                        replaceScript_Wildcard(script, {});
                        keep(script);
                    }),
                    20, "ms");
}

KV_BENCH(scriptLoop) {
    Game small, large;
    startLoop(small, 0);
    startLoop(large, 100'000);
    const auto [inLarge, inSmall] = timeBoth([&] { large.click(); }, [&] { small.click(); });
    constexpr double kNanosPerRound = 1e6 / kRounds;
    report.absolute("A round of a script's loop (4 million a second)", inSmall * kNanosPerRound,
                    250, "ns");
    report.ratio("The same at the end of 100,000 lines", inLarge * kNanosPerRound,
                 inSmall * kNanosPerRound, 1.2, "ns");
}

} // namespace kv
