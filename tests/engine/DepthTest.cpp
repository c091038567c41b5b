// Scripts nested deeper than anyone writes by hand still run as written.

#include "support/Game.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(Depth, EveryLevelOfNestedBlocksChoosesItsOwnBranch) {
    constexpr int kDepth = 20'000;
    const QString levels[][2] = {{u"[if exp=true]"_s, u"[else][trace text=no][endif]"_s},
                                 {u"[if exp=false][trace text=no][elsif exp=true]"_s, u"[endif]"_s},
                                 {u"[if exp=false][trace text=no][else]"_s, u"[endif]"_s}};
    QString opening;
    QStringList closing;
    for (int level = 0; level < kDepth; ++level) {
        opening += levels[level % 3][0];
        closing += levels[level % 3][1];
    }
    std::ranges::reverse(closing);

    // The second time round every block has been scanned before.
    Game game;
    game.play(u"&n=0\n*again\n"_s + opening + u"\n[trace text=&n]\n"_s + closing.join(QString()) +
              u"\n&n=n+1\n[jump label=*again cond=n<2]\n[trace text=out][s]"_s);
    EXPECT_EQ(game.traces(), u"0 1 out"_s);
    EXPECT_EQ(game.errors(), QString());
}

} // namespace
} // namespace kv
