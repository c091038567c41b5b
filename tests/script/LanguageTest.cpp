/*
 * Checks the script language from the ground up: cutting text into tokens, evaluating expressions,
 * coercing tag attributes, and keeping index ranges and the message log. Many of the tests run a
 * table of inputs beside the exact text each must give, so a new rule is one more row.
 */
#include "script/AnalyzeTagArg.h"
#include "script/Areas.h"
#include "script/Attributes.h"
#include "script/MessageLog.h"
#include "script/Rewritings.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Joins the tokens with a dot that no case uses in its script, so an expected string shows exactly
// where the cuts fall.
QString tokensOf(const Script& script) {
    QStringList tokens;
    for (unsigned i = 0; i < script.size(); ++i)
        tokens += script[i].text.toString();
    return tokens.join(u'·');
}

TEST(Tokens, AreCutAsBookmarksExpect) {
    const std::pair<QString, QString> cases[] = {
        {u"*a b\r\n\r*c d\t;e [f"_s, u"*a· b·\n\n·*c d·\t·;e [f"_s},
        {u"a[t x=']'][u]b[c;\nd"_s, u"a·[t x=']']·[u]·b·c·\n·d"_s},
        {u"[t x=it's]a"_s, u"[t x=it's]·a"_s},
        {u"&a&b\n&&c=1;d\n&\n"_s, u"&a&·b·\n·&&c=1·;d·\n·&·\n"_s},
        {u"[t a=1 ;one\n b=2\n]c\n*d"_s, u"[t a=1   b=2]·;one·\n\n·c·\n·*d"_s},
    };
    for (const auto& [text, tokens] : cases)
        EXPECT_EQ(tokensOf(Script(text)), tokens);

    const Script folded(u"[t\na=1\n]\n*d"_s);
    EXPECT_EQ(folded[folded.size() - 1].line, 4u);
}

TEST(Tokens, HostileTextIsScannedWithoutBacktrackingForEver) {
    // No time is asserted; a scan that starts over at each piece would show as a test that hardly
    // ends.
    for (const QString& piece : {u"["_s, u"['\""_s, u"[a\n'"_s, u"&\t"_s})
        EXPECT_NO_THROW(Script(piece.repeated(200'000)));
}

TEST(Tokens, ALoneBracketStaysText) {
    CharMacros macros;
    macros.addBrackets(u'「', u'」', u"say"_s);
    Script script(u"」a「b」*c「d"_s);
    macros.replaceScriptChar2macro(script);
    EXPECT_EQ(tokensOf(script), u"」a·[say text='b']·*c「d"_s);
    // The rest begins with an asterisk, but not at the start of a line, so it must stay text.
    EXPECT_EQ(script[2].kind, TokenKind::Text);
}

TEST(Expression, GivesTheValuesAndErrorsOfTheLanguage) {
    // A nested value lies under one dotted key: with x at 3, a[x].k reads a.3.k.
    Scopes scopes{.tmp = {{u"x", 3}, {u"ab", u"7"}, {u"a.3.k", u"deep"}, {u"名", true}}};
    const Variables variables(scopes);
    // In 1<<33|-1>>>28^1&3 the shift count wraps at 32, which gives 2; -1>>>28 is 15, 15^1 is 14,
    // and 2|14 is 14. The ¥ operator divides to a whole number, cut toward zero, and gives 0 for a
    // zero divisor.
    const std::pair<QString, QString> cases[] = {
        {u"1+2*3-4/8"_s, u"6.5"_s},
        {u"1 2"_s, u"12"_s},
        {u"a b"_s, u"7"_s},
        {u"x=1"_s, u"3"_s},
        {u"1)2"_s, u"1"_s},
        {u"nullable"_s, u"null"_s},
        {u"void0"_s, u"undefined"_s},
        {u"0||0?5:6"_s, u"6"_s},
        {u"(0&&1)+(2||3)"_s, u"2"_s},
        {u"1?0?1:2:3"_s, u"2"_s},
        {u"-7¥2,1¥0"_s, u"0"_s},
        {u"-7¥2+'/'+-7%2"_s, u"-3/-1"_s},
        {u"!'abc'"_s, u"true"_s},
        {u"1<<33|-1>>>28^1&3"_s, u"14"_s},
        {u"1<2==2>=3!==true"_s, u"true"_s},
        {u"10-3-2"_s, u"5"_s},
        {u"0xFF+0x"_s, u"255"_s},
        {u"1.2.3"_s, u"1.2"_s},
        {u"typeof 名+typeof x@str"_s, u"booleanstring"_s},
        {u"'$x + #{x}px $x,y'"_s, u"3 + 3px 3,y"_s},
        {u"a[x].k"_s, u"deep"_s},
        {u"a[x]['k']"_s, u"deep"_s},
        // A truthy variable is not indexed, and reading stops at its bracket.
        {u"1+x[0]*2+)"_s, u"4"_s},
        {u"(x[0])"_s, u"No match for )【[】"_s},
        {u"1?2:no:x"_s, u"[変数参照] scopeが異常【no】です"_s},
        {u"1?2"_s, u"Conditional Operator: no :"_s},
        {u"a[1"_s, u"No match for ]"_s},
        {u"a[1]."_s, u"The back does not have a name"_s},
        {u""_s, u"invalid format"_s},
        {u"1+--x"_s, u"not implemented: --"_s},
        {QString(100'000, u'('), u"too deeply nested"_s},
        {u"1+"_s.repeated(100'000) + u'1', u"100001"_s},
    };
    for (const auto& [text, expected] : cases) {
        QString result;
        const QString failure = failureOf(
            [&, &text = text] { result = Expression(text).evaluate(variables).toString(); });
        // A case fills either the result or the failure, so one comparison of their sum covers
        // both. The label is cut short because some cases are 100,000 characters long.
        EXPECT_EQ(result + failure, expected) << text.left(40).toStdString();
    }
}

TEST(Attributes, AreCoercedAndWrittenBack) {
    Table hArg{
        {u"hex", u"0x1F"}, {u"upper", u"0X1F"}, {u"px", u" 10px"}, {u"empty", u""}, {u"no", u"no"}};
    // 31 + 0 + 10: the capital prefix is not read as hexadecimal, and the default of 1 does not
    // step in.
    EXPECT_EQ(argChk_Num(hArg, u"hex", 0) + argChk_Num(hArg, u"upper", 1) +
                  argChk_Num(hArg, u"px", 0),
              41);
    // The number replaces the text in the table, so later readers find it coerced.
    EXPECT_EQ(hArg.get(u"hex"), Value(31));
    EXPECT_EQ(failureOf([&] { argChk_Num(hArg, u"empty", kRequired); }),
              u"[undefined] emptyは必須です"_s);
    EXPECT_EQ(failureOf([&] { argChk_Num(hArg, u"no", 0); }),
              u"属性 no【no】が数値ではありません"_s);
    // The word "no" counts as true. Empty text is false and does not fall back to the default.
    EXPECT_TRUE(argChk_Boolean(hArg, u"no", false));
    EXPECT_FALSE(argChk_Boolean(hArg, u"empty", true));
    EXPECT_EQ(argChk_font(hArg, u"font", u"A,_明朝"_s, u"_ゴシック,_明朝"_s), u"_明朝"_s);
}

TEST(Attributes, AreAllKeptAndOneWrittenAgainMovesToTheEnd) {
    QString text = u"x=1 y=2 x=3"_s;
    for (int i = 0; i < 50'000; ++i)
        text += u" a%1=%1"_s.arg(i);
    AnalyzeTagArg written;
    ASSERT_TRUE(written.go(text + u" a7=again"_s));
    // Of 50,004 attributes written, x and a7 come twice, which leaves 50,002. With x moved behind
    // y, a0 is at index 2 and a7 would be at 9; its own move to the end brings a8 there.
    ASSERT_EQ(written.hPrm.size(), 50'002u);
    EXPECT_EQ(written.hPrm[0].name + written.hPrm[1].name + written.hPrm[1].val, u"yx3"_s);
    EXPECT_EQ(written.hPrm[9].name, u"a8"_s);
    EXPECT_EQ(written.hPrm.back().name + written.hPrm.back().val, u"a7again"_s);
    EXPECT_EQ(written.find(u"a49999")->val, u"49999"_s);
}

TEST(Areas, MergeAndSplit) {
    Areas areas;
    for (const unsigned index : {5, 6, 4, 8, 7, 0})
        areas.record(index);
    EXPECT_EQ(areas.toString(), u"0,4~8"_s);
    for (const unsigned index : {6, 4, 0})
        areas.erase(index);
    // Erasing 6 splits 4~8 in two, and erasing 4 trims the first half to 5. The trip through a
    // table must keep this.
    EXPECT_EQ(Areas(areas.toTable()).toString(), u"5,7~8"_s);
    EXPECT_TRUE(areas.record(6));
}

TEST(MessageLog, NeverBeginsWithHalfOfAnything) {
    const QString font = u"｜　《span｜fontFamily=\"%1\"》"_s;
    // The limit counts UTF-16 units. With 7, the cut falls inside the reading of 漢, so the whole
    // group goes, and then the space and the page break before です as well.
    const std::tuple<int, QString, QString> cases[] = {
        {10, u"abcdefghijXYZ"_s, u"defghijXYZ"_s},
        {7, u"漢《かん》 \fです"_s, u"です"_s},
        {6, u"漢《かん》です"_s, u"です"_s},
        {8, u"漢《かん》字《じ》"_s, u"字《じ》"_s},
        {14, u"abcd｜　《endlink｜》e"_s, u"e"_s},
        {3, u"𠮷𠮷"_s, u"𠮷"_s},
        {3, u"葛\uFE00葛\uFE00"_s, u"葛\uFE00"_s},
        {5, u"葛\U000E0100葛\U000E0100"_s, u"葛\U000E0100"_s},
        {99, u" \f\f a"_s, u" a"_s},
        {99, font.arg(u'a') + font.arg(u'b') + u'c', font.arg(u'b') + u'c'},
    };
    for (const auto& [max, text, kept] : cases)
        EXPECT_EQ(recTextSub(max, text.first(1), text.sliced(1)), kept);
}

} // namespace
} // namespace kv
