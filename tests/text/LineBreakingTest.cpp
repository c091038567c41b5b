/*
 * Sets short texts on a tiny grid and compares where the lines end. Attributes go in through lay,
 * text through tagCh, and the result is read from the atoms of the flow, line feeds made by
 * wrapping included. Full pages, refused attributes and missing glyphs are checked the same way,
 * with errors caught by failureOf.
 */
#include "support/FontFile.h"
#include "text/TextFixture.h"

namespace kv {
namespace {

struct LineBreaking : TextFixture {
    // With "/" for a line feed, and "!" after a character that has the warning's background.
    QString set(const QString& text) {
        page().clearText();
        page().tagCh(text);
        QString lines;
        for (const Atom& atom : flow())
            lines += atom.isLineFeed() ? u"/"_s : atom.warning ? atom.text + u'!' : atom.text;
        return lines;
    }
};

TEST_F(LineBreaking, FollowsTheRulesAtTheMargin) {
    // A full-width character takes one column and a Latin letter half of one: eight letters fill
    // the four columns, while a一二三四 would need four and a half, so 四 wraps. Up to two closing
    // marks may hang beyond the margin, hence the break after 。」.
    const std::tuple<const char*, QString, QString> cases[] = {
        {"", u"一二三四五"_s, u"一二三四/五"_s},
        {"", u"abcdefghi"_s, u"abcdefgh/i"_s},
        {"", u"a一二三四"_s, u"a一二三/四"_s},
        {"", u"𠮷😀葛\U000E0100四五"_s, u"𠮷😀葛\U000E0100四/五"_s},
        {"", u"一二三四\n五"_s, u"一二三四/五"_s},
        {"", u"一二三四。」」五"_s, u"一二三四。」/」五"_s},
        {"bura_col=0", u"一二三四。"_s, u"一二三四/。"_s},
        {"bura=五", u"一二三四五。"_s, u"一二三四五/。"_s},
        {"", u"一二三「四"_s, u"一二三/「四"_s},
        {"onend=enter", u"一二三四「五"_s, u"一二三四「/五"_s},
        {"onend=nop", u"一二三「四五六七「"_s, u"一二三「/四五六七/「"_s},
        {"onend=warning", u"一二三「四五六七「"_s, u"一二三「!/四五六七/「"_s},
        {"", u"一二三……"_s, u"一二三…/…"_s},
        {"onsplit=enter", u"一二三……四五六七…"_s, u"一二三……/四五六七/…"_s},
        {"onsplit=warning", u"一二三……"_s, u"一二三…!/…!"_s},
        {"", u"ひと｜三四五《るび》"_s, u"ひと/三四五"_s},
        {"", u"ひと｜三四五六七《るび》"_s, u"ひと三四/五六七"_s}};
    for (const auto& [attributes, text, expected] : cases) {
        // Rules outlast a lay, so without this reset onend=enter would still hold in the cases
        // after it.
        texts.textContext().rules = {};
        lay("max_col=4 bura_col=2");
        lay(attributes);
        EXPECT_EQ(set(text), expected) << attributes;
    }
}

TEST_F(LineBreaking, AFullPageIsAnErrorOrTellsWhereToResume) {
    lay("max_col=3 max_row=2");
    EXPECT_THAT(
        failureOf([&] { set(u"一二三四五六七"_s); }).toStdString(),
        testing::AllOf(testing::HasSubstr("max_row（2）"), testing::EndsWith("一二三\n四五六")));

    // Now the overflow is only noted. idxAutoPaged counts 16-bit units of the text passed in, ruby
    // notation included: です starts at 4 + 2 + 5 = 11. In the last case one column is left for the
    // two of 漢字, so the group moves as a whole and the index is 5.
    lay("chk_overrow=false");
    const std::pair<QString, QString> cases[] = {
        {u"一二三四五六𠮷八"_s, u"𠮷八"_s},
        {u"一二三と漢字《かんじ》です"_s, u"です"_s},
        {u"一二三四と漢字《かんじ》"_s, u"漢字《かんじ》"_s}};
    for (const auto& [text, rest] : cases) {
        set(text);
        EXPECT_TRUE(page().isOverrow());
        EXPECT_EQ(text.mid(page().idxAutoPaged()), rest);
    }
    EXPECT_TRUE(flow().back().rubies.empty());
    // The second row has a column free, yet a page marked as full takes nothing more, and the
    // index 0 says that all of the new text is left over.
    page().tagCh(u"落"_s);
    EXPECT_EQ(shown(), u"一二三\n四と");
    EXPECT_EQ(page().idxAutoPaged(), 0);
}

TEST_F(LineBreaking, RefusesGridsAndModesThatDoNotExist) {
    const std::pair<const char*, const char*> cases[] = {
        {"max_col=0", "[hyph] maxColが0です"},
        {"max_row=0", "[hyph] maxRowが0です"},
        {"onend=bad", "[hyph] onendが異常【bad】です"},
        {"onsplit=leave", "[hyph] onsplitが異常【leave】です"},
        {"r_align=top", "[ruby] r_alignが異常【top】です"}};
    for (const auto& [attributes, message] : cases)
        EXPECT_EQ(failureOf([&, attributes = attributes] { lay(attributes); }).toStdString(),
                  message);
    EXPECT_EQ(set(u"字《じ》"_s), u"字");
}

TEST_F(LineBreaking, TheGlyphCheckPointsOutWhatTheGamesFontsLack) {
    GlyphCheck& check = texts.textContext().glyphCheck;
    auto font = stage->fonts().embed(u"B"_s, latinFontFile());
    check.resetFontEnum(u"fontB"_s);
    check.chkFontMode = true;
    layout(u"fontFamily='A, B'"_s);
    EXPECT_EQ(set(u"a 字"_s), u"a 字!");
    layout(u"fontFamily='B'"_s);
    // A glyph missing from the ruby marks the base character, here c.
    EXPECT_EQ(set(u"a《b》c《じ》"_s), u"ac!");
    EXPECT_THAT(
        traced,
        testing::ElementsAre(
            u"fontFamily=A, B 指定ですが【字】字形情報を含んだフォントswfが読み込まれていません"_s,
            u"fontFamily=B 指定ですが【じ】字形情報が見つかりません"_s));
    // With its only font gone and the list made anew, the check misses even a Latin letter.
    font.reset();
    check.resetFontEnum(u"fontB"_s);
    EXPECT_EQ(set(u"a"_s), u"a!");
}

} // namespace
} // namespace kv
