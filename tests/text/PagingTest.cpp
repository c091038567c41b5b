/*
 * Plays a script whose text is longer than its page, clicks from page to page and gathers what
 * each one shows. Run with and without a typing delay, it expects the same pages and the same log.
 */
#include "engine/Components.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

namespace kv {
namespace {

struct Paging : testing::TestWithParam<int> {};

TEST_P(Paging, EveryCharacterIsShownOnceWhateverTheDelay) {
    Game game;
    game.config = u"<init tagch_msecwait='%1'/>"_s.arg(GetParam());
    game.addPicture(u"breakpage"_s, {8, 8}, Qt::red);
    game.play(u"[add_lay layer=mes class=txt]"
              u"[lay layer=mes visible=true max_col=4 max_row=2 chk_overrow=false]\n"
              u"一二三四五六七八。𠮷田[r]\n"
              u"; a comment\n"
              u"あいう漢字《かんじ》と「長い長い長い文」[trace text=end][s]"_s);
    QStringList pages;
    // Stops after ten pages, so that text that never reaches its end fails the test instead of
    // hanging it.
    for (game.finish(); pages.size() < 10; game.finish()) {
        const TextFlow& flow =
            game.components().textLayers->getCurrentTxtlayFore()->renderer().flow();
        pages += flow.plainText();
        EXPECT_TRUE(std::ranges::none_of(flow, &Atom::hidden));
        if (game.traces() == u"end")
            break;
        // Before each click the last atom is the page-break mark, the red picture added above. The
        // final page has none, so the loop leaves before this.
        const QPoint mark = flow.back().box.center().toPoint();
        EXPECT_EQ(game.host.window().pixel(mark.x(), mark.y()), 0xFFFF0000);
        game.click();
    }
    EXPECT_THAT(pages, testing::ElementsAre(u"一二三四\n五六七八。"_s, u"𠮷田\nあいう"_s,
                                            u"漢字と\n「長い長"_s, u"い長い文」"_s));
    // The log keeps the ruby and the break from [r], but not the line ends made by wrapping.
    EXPECT_EQ(game.value(u"save:const.kv.sLog"_s).toString().split(u'\f').join(u'/'),
              u"一二三四五六七八。/𠮷田\nあいう/漢字《かんじ》と「長い長/い長い文」");
    EXPECT_EQ(game.errors(), QString());
}

INSTANTIATE_TEST_SUITE_P(, Paging, testing::Values(0, 20));

} // namespace
} // namespace kv
