/*
 * Loads plgHistory on the text layer "log" and calls its tags directly, without a script. The
 * pages come back through a game variable, while scrolling and sliding are read from the layer
 * itself. Each test of the fixture starts with a history that has not been drawn yet.
 */
#include "engine/Components.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

struct History : testing::Test {
    History() {
        game.addModule(u"plgHistory"_s);
        game.play(u"[add_lay layer=mes class=txt][add_lay layer=log class=txt]"
                  u"[loadplugin fn=plgHistory layer=log][s]"_s);
    }

    void call(Key tag, Table hArg = {}) { game.components().hTag.call(tag, hArg); }
    // For tags that answer through a variable: the variable's name is set here, and its value is
    // returned as text.
    QString let(Key tag, Table hArg = {}) {
        hArg.set(u"name", u"result");
        call(tag, hArg);
        return game.value(u"result"_s).toString();
    }

    // Draws the log, then asks for its pages one by one, oldest first.
    QStringList pagesOf(const QString& log, Table hArg = {}) {
        hArg.set(u"text", log);
        call(u"history_redraw", hArg);
        QStringList pages;
        for (int i = 0; i < let(u"history_let_page_count").toInt(); ++i)
            pages += let(u"history_let_page_text", {{u"page", i}});
        return pages;
    }

    TxtLayer& page() {
        Table hArg{{u"layer", u"log"}};
        return game.components().textLayers->getTxtLayer(hArg);
    }

    Game game;
};

TEST_F(History, CutsTheLogIntoPages) {
    // Leading empty pages and line breaks at a page's edges go, but a log that ends in \f keeps an
    // empty last page. In the third case the last page holding 履歴開始 becomes the first one, and the
    // mark itself is removed.
    const std::pair<QString, QString> cases[] = {
        {u""_s, u""_s},
        {u"\n\f\fあ\nい\n\n\f\f\nう\f"_s, u"あ\nい/う/"_s},
        {u"あ\fい履歴開始\fう\f履歴開始え履歴開始\fお"_s, u"え/お"_s}};
    for (const auto& [log, expected] : cases)
        EXPECT_EQ(pagesOf(log).join(u'/'), expected);
    // Two pages are put together with a line break between them; the odd one stays alone.
    EXPECT_EQ(pagesOf(u"あ\fい\fう"_s, {{u"sum_page", 2}, {u"sum_page_sep", u"[r]"}}).join(u'/'),
              u"あ\nい/う");

    QStringList many(60, u"頁"_s);
    EXPECT_EQ(pagesOf(many.join(u'\f')).size(), 49);
    // Index 10 is the page just before the last 49 of 60. With 《endlink｜》 on it the count is 50.
    many[10] = u"《endlink｜》"_s;
    EXPECT_EQ(pagesOf(many.join(u'\f')).size(), 50);

    // Readings, marks, the tcy group, the wide space and the line break are all gone from the
    // result.
    pagesOf(u"漢字《かんじ》\nと｜消《け》｜　《tcy｜12》る"_s);
    EXPECT_EQ(let(u"history_let_page_text", {{u"del_ruby", false}}), u"漢字と消る");
}

TEST_F(History, ScrollsWithinItsPagesAndLeavesTheLogAlone) {
    // Before the first redraw there is one page and nothing to scroll.
    EXPECT_EQ(let(u"history_let_page_count"), u"1");
    EXPECT_ANY_THROW(call(u"history_scroll", {{u"move", 1}}));
    // The newest page is too long for the layer.
    pagesOf(u"零《れい》\f一\f二\f三\f四\f"_s + u"五\n"_s.repeated(20));
    // Six pages, 0 to 5, starting at the last. Moving by -1.5 gives 3.5 and lands on page 3, 三;
    // the two huge moves stop at the first and the last page.
    const std::tuple<double, QString, bool> moves[] = {
        {-1.5, u"三"_s, false}, {-1e300, u"零"_s, false}, {100, u"五"_s, true}};
    for (const auto& [move, first, isEnd] : moves) {
        call(u"history_scroll", {{u"move", move}});
        EXPECT_EQ(page().renderer().flow()[0].text, first);
        EXPECT_EQ(game.value(u"logpage.isEnd"_s), Value(isEnd));
    }
    EXPECT_EQ(let(u"history_let_page"), u"5");
    EXPECT_ANY_THROW(let(u"history_let_page_text", {{u"page", 6}}));
    // A log passed as text is shown without being stored in the game's own log.
    EXPECT_EQ(game.value(u"save:const.kv.sLog"_s).toString(), u"");
}

TEST_F(History, SlidesInFromWhereTheTextBeginsEvenAfterATransition) {
    pagesOf(u"あ"_s);
    EXPECT_EQ(QPointF(page().x(), page().y()), QPointF(0, -160));
    // The layout is set on the back page and comes to the front with [trans]. Vertical text starts
    // at the right, so the page now slides along x.
    call(u"lay", {{u"layer", u"log"}, {u"page", u"back"}, {u"layout", u"blockProgression='rl'"}});
    call(u"trans");
    pagesOf(u"あ"_s);
    EXPECT_EQ(std::tuple(page().x(), page().y(), page().alpha()), std::tuple(160, 0, 0));
    game.finish();
    EXPECT_EQ(std::tuple(page().x(), page().alpha(), page().visible()), std::tuple(0, 1, true));
}

TEST(HistoryInit, NeedsAMessageLayer) {
    const std::pair<QString, QString> cases[] = {
        {u""_s, u"plgHistory layerは必須です"_s},
        {u"layer=bg"_s, u"テキストレイヤではありません"_s}};
    // A new game for each case. The script goes on after the failed init and stops at
    // [history_redraw].
    for (const auto& [attributes, message] : cases) {
        Game game;
        game.addModule(u"plgHistory"_s);
        game.play(u"[add_lay layer=bg class=grp][loadplugin fn=plgHistory %1][trace text=on]"
                  u"[history_redraw text=a][trace text=never][s]"_s.arg(attributes));
        EXPECT_TRUE(game.errors().contains(message));
        EXPECT_EQ(game.traces(), u"on");
    }
}

} // namespace
} // namespace kv
