/*
 * Packs a font under the name "Story" into a movie, loads that as a module and checks which font
 * family the text is really drawn with, before and after the module is unloaded.
 */
#include "engine/Components.h"
#include "support/FontFile.h"
#include "support/Game.h"
#include "support/MovieWriter.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(EmbeddedFont, ServesTextFromItsModulesLoadToItsUnload) {
    Game game;
    game.host.system.isDebugger = true;
    // The zero byte ends the name; the font file follows directly.
    const BitWriter font = BitWriter().u16(1).u8(4).raw("Story").u8(0).raw(latinFontFile());
    game.addFile(u"story.swf"_s, MovieWriter().record(91, font).frame().file());
    game.play(uR"([add_lay layer=mes class=txt][loadplugin fn=story]
[lay layer=mes visible=true layout='fontFamily="Story" fontLookup="embeddedCFF"']
&kv.chkFontMode = true
a字[waitclick][unloadplugin fn=story][waitclick][er]b[s])"_s);
    const TextFlow& flow = game.components().textLayers->getCurrentTxtlayFore()->renderer().flow();
    const auto family = [&] { return flow[0].glyphs->run.rawFont().familyName(); };
    EXPECT_EQ(family(), u"DejaVu Serif");
    // The font is Latin, so with kv.chkFontMode on 字 is reported and a is not.
    EXPECT_TRUE(game.errors().contains(u"【字】字形情報が見つかりません"));
    EXPECT_FALSE(game.errors().contains(u"【a】"));

    // Text that is on the screen keeps its font.
    game.click();
    // Has everything drawn again now that the module is gone.
    game.components().stage.invalidateAll();
    game.click();
    EXPECT_EQ(family(), u"Noto Sans CJK JP");
    EXPECT_TRUE(game.errors().contains(u"【b】字形情報を含んだフォントswfが読み込まれていません"));
}

} // namespace
} // namespace kv
