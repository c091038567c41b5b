// What a script error shows the author of the script around it.

#include "engine/Diagnostics.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

QString reportOf(const QString& script) {
    Game game;
    game.play(script);
    // Takes what stands between the first error mark and the next, so later errors are left out
    // and a script without errors gives an empty string.
    return game.errors().section(u"{E} "_s, 1, 1);
}

const QString kFailure = u"& 変数操作・変数表示 mes=too deeply nested(Error)"_s;

TEST(ErrorReport, QuotesATooLongStatementByItsEndsAndWhereItFailed) {
    // The first and last 80 columns are quoted, with 40 on each side of the failure. The 102nd
    // bracket fails, at 3+102=105, so the part before it runs into the first 80 and the gap starts
    // at 145. The statement has 200004 columns, which puts the end of the gap at 199924.
    constexpr int kDepth = 100'000;
    const QString report = reportOf(u"[trace text=a]\n&a="_s + u"("_s.repeated(kDepth) + u"1"_s +
                                    u")"_s.repeated(kDepth) + u"\n[s]"_s);
    EXPECT_EQ(report, u"*** Script\n[trace text=a]\n&a="_s + u"("_s.repeated(101) +
                          u"〔105桁目〕"_s + u"("_s.repeated(40) +
                          u"…（145～199924桁目を省略）…"_s + u")"_s.repeated(80) + u'\n' +
                          kTraceRule + u"\n*** fn:main line:2\n"_s + kFailure);

    // Columns count the blanks that the expression does not.
    const QString spaced = u"&a="_s + u"( "_s.repeated(150) + u'1' + u" )"_s.repeated(150);
    EXPECT_EQ(reportOf(spaced), u"*** Script\n"_s + spaced.first(80) +
                                    u"…（81～165桁目を省略）…"_s + spaced.sliced(165, 40) +
                                    u"〔206桁目〕"_s + spaced.sliced(205, 40) +
                                    u"…（246～524桁目を省略）…"_s + spaced.sliced(524) + u'\n' +
                                    kTraceRule + u"\n*** fn:main line:1\n"_s + kFailure);
}

TEST(ErrorReport, CutsNoCharacterInTwo) {
    // An emoji takes two columns. The tag is 314 long, and a cut after 80 would split the 34th
    // emoji, so the start stops at 79. The end begins one column early and keeps 81.
    const QString report =
        reportOf(u"[trace text=a"_s + u"😀"_s.repeated(150) + u"][nosuch]\n[s]"_s);
    EXPECT_TRUE(report.contains(u"a"_s + u"😀"_s.repeated(33) + u"…（80～233桁目を省略）…"_s +
                                u"😀"_s.repeated(40) + u"][nosuch]"_s))
        << report.toStdString();
}

TEST(ErrorReport, QuotesAShortStatementWhole) {
    // The statement has 3+197=200 columns and is quoted whole, without a position mark. The line
    // has 215, so the length is judged by statement, not by line.
    const QString statement = u"&a="_s + u"("_s.repeated(197);
    EXPECT_EQ(reportOf(u"[trace text=a]\t"_s + statement + u"\n[s]"_s),
              u"*** Script\n[trace text=a]\t"_s + statement + u'\n' + kTraceRule +
                  u"\n*** fn:main line:1\n"_s + kFailure);
}

} // namespace
} // namespace kv
