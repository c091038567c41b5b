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
    return game.errors().section(u"{E} "_s, 1, 1);
}

TEST(ErrorReport, QuotesTheStartAndEndOfATooLongStatementAndWhatItLeavesOut) {
    constexpr int kDepth = 100'000;
    const QString report = reportOf(u"[trace text=a]\n&a="_s + u"("_s.repeated(kDepth) + u"1"_s +
                                    u")"_s.repeated(kDepth) + u"\n[s]"_s);
    EXPECT_EQ(report, u"*** Script\n[trace text=a]\n&a="_s + u"("_s.repeated(77) +
                          u"…（81～199924桁目を省略）…"_s + u")"_s.repeated(80) + u'\n' +
                          kTraceRule + u"\n*** fn:main line:2\n"_s +
                          u"& 変数操作・変数表示 mes=too deeply nested(Error)"_s);
}

TEST(ErrorReport, CutsNoCharacterInTwo) {
    const QString report =
        reportOf(u"[trace text=a"_s + u"😀"_s.repeated(150) + u"][nosuch]\n[s]"_s);
    EXPECT_TRUE(report.contains(u"a"_s + u"😀"_s.repeated(33) + u"…（80～235桁目を省略）…"_s +
                                u"😀"_s.repeated(39) + u"][nosuch]"_s))
        << report.toStdString();
}

TEST(ErrorReport, QuotesAShortStatementWhole) {
    const QString statement = u"&a="_s + u"("_s.repeated(197);
    EXPECT_EQ(reportOf(u"[trace text=a]\t"_s + statement + u"\n[s]"_s),
              u"*** Script\n[trace text=a]\t"_s + statement + u'\n' + kTraceRule +
                  u"\n*** fn:main line:1\n& 変数操作・変数表示 mes=too deeply nested(Error)"_s);
}

} // namespace
} // namespace kv
