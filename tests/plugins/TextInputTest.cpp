#include "runtime/loop/Keys.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

constexpr Modifiers kCtrl{.ctrl = true}, kShift{.shift = true};

struct TextInput : testing::Test {
    void open(const QString& attributes) {
        game.addModule(u"plgTxtIn"_s);
        game.play(uR"([loadplugin fn=plgTxtIn][event key=a label=*key global=true]
[input_set label=*done color=0xFFFFFF %1][plugin name=plgTxtIn left=100 top=50][s]
*done
[input_OK name=typed][trace text="&'<' + typed@str + '>'"][s]
*key
[trace text=key][plugin name=plgTxtIn visible=false][s])"_s.arg(attributes));
    }

    void type(const QString& text) {
        for (const uint code : text.toUcs4())
            window.listener->keyPressed(
                {QChar::toUpper(code), code, {}, QStringView(QChar::fromUcs4(code)).toString()});
    }

    QString confirm() {
        game.key(keys::enter);
        EXPECT_EQ(game.errors(), QString());
        return game.traces();
    }

    Game game;
    TestWindow& window = game.host.window();
};

TEST_F(TextInput, EditsByWholeCharactersAndKeepsItsKeysFromTheGame) {
    open(u"text=𠮷田葛\U000E0100"_s);
    window.key(keys::backspace);
    window.key(keys::home);
    window.key(keys::right, kShift);
    window.key('X', kCtrl);
    EXPECT_EQ(window.clipboard, u"𠮷");
    type(u"abc"_s);
    window.key(keys::left);
    window.key(keys::del);
    window.key(keys::end);
    window.key('V', kCtrl);
    EXPECT_EQ(confirm(), u"<ab田𠮷>");
}

TEST_F(TextInput, TakesOnlyWhatItsLimitsAllow) {
    const std::tuple<QString, QString, QString> cases[] = {
        {u""_s, u"007\n123456789"_s, u"<0071234567>"_s},
        {u"maxChars=0"_s, u"123456789012"_s, u"<123456789012>"_s},
        {u"maxChars=2"_s, u"𠮷𠮷𠮷"_s, u"<𠮷𠮷>"_s},
        {u"restrict=a-e^c^\\-"_s, u"abcdefg-^"_s, u"<abde->"_s},
        {u"restrict=^ぁ-ん\\^"_s, u"あア^a"_s, u"<アa>"_s}};
    for (const auto& [attributes, pasted, expected] : cases) {
        open(attributes);
        window.clipboard = pasted;
        window.key('V', kCtrl);
        EXPECT_EQ(confirm(), expected);
    }
}

TEST_F(TextInput, ThePointerPlacesTheCaretAndSelects) {
    open(u"text=一二三四 setfocus=false"_s);
    EXPECT_FALSE(window.inputMethodCaret);
    window.press({126, 60});
    window.moveTo({170, 200});
    window.release({170, 200});
    type(u"x"_s);
    EXPECT_EQ(confirm(), u"<一x四>");
}

TEST_F(TextInput, ComposesInTheFieldAndOnlyTheNextEnterConfirms) {
    open({});
    ASSERT_TRUE(window.inputMethodCaret);
    EXPECT_EQ(window.inputMethodCaret->topLeft(), QPointF(103, 51));
    const QImage empty = window.picture();
    window.listener->textComposed({}, u"なまえ"_s, 2);
    game.host.frames(2);
    EXPECT_EQ(window.inputMethodCaret->left(), 147);
    EXPECT_NE(window.picture().copy(150, 50, 20, 25), empty.copy(150, 50, 20, 25));

    EXPECT_EQ(confirm(), u"");
    window.listener->textComposed(u"名前"_s, {}, 0);
    EXPECT_EQ(confirm(), u"<名前>");
    EXPECT_FALSE(window.inputMethodCaret);
    EXPECT_TRUE(game.host.isAsleep());

    // The event went with [input_OK].
    game.click({110, 60});
    EXPECT_EQ(confirm(), u"");
}

TEST_F(TextInput, AHiddenFieldGivesUpTheInputMethod) {
    game.addModule(u"plgTxtIn"_s);
    game.play(u"[loadplugin fn=plgTxtIn][input_set][plugin name=plgTxtIn][wait time=1000]"
              u"[plugin name=plgTxtIn visible=false][s]"_s);
    EXPECT_TRUE(window.inputMethodCaret);
    game.finish();
    EXPECT_FALSE(window.inputMethodCaret);
    EXPECT_TRUE(game.host.isAsleep());
}

} // namespace
} // namespace kv
