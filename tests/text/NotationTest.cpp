/*
 * Feeds text in ruby notation to the splitter and compares the pieces it hands back. One callback
 * collects each piece with its ruby, the other the position where it ends.
 */
#include "support/Printers.h"
#include "text/RubySpliter.h"

#include <gmock/gmock.h>

namespace kv {
namespace {

struct RubyNotation : testing::Test {
    // The pieces with a blank between them, each with its ruby in parentheses.
    QString split(const QString& text) {
        pieces.clear();
        splitter.putTxt(text);
        return pieces.join(u' ');
    }

    QStringList pieces;
    // split clears only the pieces, so a test of positions should split once.
    std::vector<qsizetype> positions;
    QString sesame = u"ヽ"_s;
    RubySpliter splitter{sesame,
                         [this](const QString& text, const QString& ruby) {
                             pieces += ruby.isEmpty() ? text : u"%1(%2)"_s.arg(text, ruby);
                         },
                         [this](qsizetype position) { positions.push_back(position); }};
};

TEST_F(RubyNotation, FindsTheBaseOfEachGroup) {
    // Without ｜ the base is the run of kanji before 《, or else one character, as in カ ナ(な). Blanks
    // in the ruby deal it out character by character: 三文字 gets two parts and leaves 字 bare, while
    // a single 漢 keeps the blank in its ruby.
    const std::pair<QString, QString> cases[] = {
        {u"送り仮名《がな》と読み《よみ》"_s, u"送 り 仮名(がな) と 読み(よみ)"_s},
        {u"カナ《な》｜カナ《かな》"_s, u"カ ナ(な) カナ(かな)"_s},
        {u"は𠮷田《よしだ》葛\U000E0100城《かつらぎ》"_s,
         u"は 𠮷田(よしだ) 葛\U000E0100城(かつらぎ)"_s},
        {u"a😀《かお》"_s, u"a 😀(かお)"_s},
        {u"｜a｜b《c》"_s, u"a｜b(c)"_s},
        {u"｜a\nb《c》"_s, u"｜ a \n b(c)"_s},
        {u"漢《か》《じ》"_s, u"漢(か) 《 じ 》"_s},
        {u"《《あ》"_s, u"《(あ)"_s},
        {u"\u3000《あ》｜《い》字《》字《\n》"_s,
         u"\u3000 《 あ 》 ｜ 《 い 》 字 《 》 字 《 \n 》"_s},
        // One ruby for each character.
        {u"𠮷田《よし だ 余》"_s, u"𠮷(よし) 田(だ)"_s},
        {u"三文字《さん も》"_s, u"三(さん) 文(も) 字"_s},
        {u"漢《か ん》漢字《か\tん》"_s, u"漢(か ん) 漢字(か ん)"_s},
        // Emphasis dots.
        {u"漢字《*》点《*・》字《*ab》"_s,
         u"漢(center｜ヽ) 字(center｜ヽ) 点(center｜・) 字(*ab)"_s}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(split(text), expected);
}

TEST_F(RubyNotation, ReportsWhereEachPieceEndsInSixteenBitUnits) {
    split(u"これは漢字《かんじ》で𠮷す"_s);
    // Each position is that of a piece's last unit: the group ends at its 》, which is 9, and 𠮷
    // takes 11 and 12, so 12 is reported.
    EXPECT_THAT(positions, testing::ElementsAre(0, 1, 2, 9, 10, 12, 13));
}

} // namespace
} // namespace kv
