/*
 * Builds two games that differ in how many bookmarks they hold, and times waits, records and saves
 * in them. Both are played up to a row of clicks to wait for, and the measurements go on from
 * there. The small game gives the baseline for saving.
 */
#include "Bench.h"
#include "engine/Components.h"
#include "support/Game.h"

#include <QElapsedTimer>

namespace kv {
namespace {

// Ten layers, and that many bookmarks with a thumbnail of 50 KB each.
void startWithBookmarks(Game& game, int bookmarks) {
    game.addPicture(u"picture"_s, {100, 100}, Qt::red);
    QString script;
    for (int i = 0; i < 10; ++i)
        script += (i < 8 ? u"[add_lay layer=l%1 class=grp][lay layer=l%1 fn=picture visible=true]"_s
                         : u"[add_lay layer=l%1 class=txt][lay layer=l%1 b_alpha=0.5]"_s)
                      .arg(i);
    for (int i = 0; i < bookmarks; ++i)
        script += u"[record_place][save place=%1][snapshot fn=ss:/%1 width=8 height=8]"_s.arg(i);
    // More waits than the 502 clicks that a game gets here, so the script does not run out.
    game.play(script + u"[waitclick]\n"_s.repeated(1000) + u"[s]"_s);
    // 50,000 bytes under each key, so that 100 bookmarks make 5 MB.
    for (int i = 0; i < bookmarks; ++i)
        game.components().hScopeVal.sys.set(u"const.kv.ss.%1.img"_s.arg(i),
                                            QByteArray(50'000, char(i)));
    game.click();
}

} // namespace

KV_BENCH(saves) {
    Game many, one;
    startWithBookmarks(many, 100);
    startWithBookmarks(one, 1);

    // Each click runs the script to its next wait, which has a new already-read mark to write.
    std::vector<double> waits;
    // An odd number has a true middle: waits[250], with 250 on either side. A median ignores the
    // odd slow click.
    for (int i = 0; i < 501; ++i) {
        QElapsedTimer timer;
        timer.start();
        many.host.window().click();
        waits.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::ranges::sort(waits);
    report.absolute("A wait with 100 bookmarks and 5 MB in the store (median)",
                    waits[waits.size() / 2], 0.3, "ms");

    const auto record = [](Game& game) { game.components().hTag.call(u"record_place"); };
    report.absolute("[record_place] with ten layers", timeOf([&] { record(one); }), 1, "ms");

    // Recording first gives each save a fresh place to store. Place 0 exists in both games, so
    // saving again and again adds no bookmarks.
    const auto save = [&](Game& game) {
        record(game);
        game.components().hTag.call(u"save", {{u"place", 0}});
    };
    const auto [amongMany, alone] = timeBoth([&] { save(many); }, [&] { save(one); });
    report.ratio("[save] among 100 bookmarks, against one", amongMany, alone, 1.5);
}

} // namespace kv
