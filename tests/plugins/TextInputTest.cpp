/*
 * Drives the text field of plgTxtIn through a test window: key presses, the clipboard, the pointer
 * and compositions of an input method. Most tests end by confirming the field and reading the text
 * that the script traces between < and >. The others look at the caret box reported to the input
 * method and at the pixels drawn. The field stands at 100, 50; its text begins at x 103 and a
 * full-width character takes 22 pixels.
 */
#include "runtime/loop/Keys.h"
#include "support/Game.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

constexpr Modifiers kCtrl{.ctrl = true}, kShift{.shift = true};

struct TextInput : testing::Test {
    // The event on the key a is a trap: if the field let that key through, the script would jump
    // to *key, trace "key" and hide the field. Enter in the field leads to *done.
    void open(const QString& attributes) {
        game.addModule(u"plgTxtIn"_s);
        game.play(uR"([loadplugin fn=plgTxtIn][event key=a label=*key global=true]
[input_set label=*done color=0xFFFFFF %1][plugin name=plgTxtIn left=100 top=50][s]
*done
[input_OK name=typed][trace text="&'<' + typed@str + '>'"][s]
*key
[trace text=key][plugin name=plgTxtIn visible=false][s])"_s.arg(attributes));
    }

    // Goes by code points, so that a character such as 𠮷, two units in UTF-16, is one key press.
    void type(const QString& text) {
        for (const uint code : text.toUcs4())
            window.listener->keyPressed(
                {QChar::toUpper(code), code, {}, QStringView(QChar::fromUcs4(code)).toString()});
    }

    void compose(const QString& committed, const QString& composing, int caret,
                 const std::vector<CompositionFormat>& formats = {}) {
        window.compose(committed, composing, caret, formats);
    }

    // An empty result means that Enter did not lead to *done. Reading the traces also uses them
    // up, so a second call does not return the first one's text.
    QString confirm() {
        game.key(keys::enter);
        EXPECT_EQ(game.errors(), QString());
        return game.traces();
    }

    Game game;
    TestWindow& window = game.host.window();
};

// Backspace takes 葛 together with its variation selector. Cutting 𠮷 leaves 田, typing makes abc田,
// and Left with Delete takes out c. Pasting at the end gives ab田𠮷.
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
    // By default the line break is dropped and ten characters fit; maxChars=0 lifts the limit, and
    // 𠮷 counts as one. In restrict, ^ switches between allowing and forbidding: a-e^c^\- allows a
    // to e, takes out c, then allows a hyphen. One that begins with ^ starts from everything.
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
    // 126 is 23 pixels into the text, just past 一; 170 is 67 pixels in, just past 三. So 二三 is
    // selected, though the pointer is let go far below the line, and x replaces it.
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
    compose({}, u"なまえ"_s, 2);
    game.host.frames(2);
    // The caret stands after two of the three characters: 103 + 2 * 22.
    EXPECT_EQ(window.inputMethodCaret->left(), 147);
    EXPECT_NE(window.picture().copy(150, 50, 20, 25), empty.copy(150, 50, 20, 25));

    // Enter during a composition belongs to the input method, so the script must not move on.
    EXPECT_EQ(confirm(), u"");
    compose(u"名前"_s, {}, 0);
    EXPECT_EQ(confirm(), u"<名前>");
    EXPECT_FALSE(window.inputMethodCaret);
    EXPECT_TRUE(game.host.isAsleep());

    // The event went with [input_OK].
    game.click({110, 60});
    EXPECT_EQ(confirm(), u"");
}

TEST_F(TextInput, WhatIsBeingComposedIsKeptWhenTheFieldIsLeftHiddenOrRead) {
    // The field is read directly, loses the focus first, or is hidden first. With room for three
    // characters, な and さくら become なさく.
    for (const QString& way : {u""_s, u"[set_focus to=null]"_s,
                               u"[plugin name=plgTxtIn visible=false][wait time=100]"_s}) {
        game.addModule(u"plgTxtIn"_s);
        game.play(uR"([loadplugin fn=plgTxtIn][input_set text=な maxChars=3]
[plugin name=plgTxtIn][wait time=500]%1[input_OK name=typed][trace text="&'<' + typed@str + '>'"]
[s])"_s.arg(way));
        // The window is the same in every round, so its count has to start again.
        window.compositionsDropped = 0;
        compose({}, u"さくら"_s, 3);
        game.host.advance(1000);
        EXPECT_EQ(game.traces(), u"<なさく>") << qPrintable(way);
        EXPECT_EQ(window.compositionsDropped, 1) << qPrintable(way);
    }
}

// Also in the middle of a conversion; once the keys are back, the player goes on typing.
TEST_F(TextInput, WhatIsBeingComposedIsKeptWhenAnotherWindowTakesTheKeys) {
    // The limit is off because 3 + 8 = 11 characters stand in the field at one point, more than
    // the default ten.
    open(u"maxChars=0"_s);
    compose({}, u"やま"_s, 2);
    window.leave();
    window.comeBack();
    EXPECT_EQ(window.compositionsDropped, 1);
    compose({}, u"か"_s, 1);
    compose(u"か"_s, {}, 0);
    compose({}, u"わたしのなまえは"_s, 8);
    // The caret is at the start and the underline covers two characters, yet all five must be
    // kept.
    compose({}, u"私の名前は"_s, 0, {{.length = 2, .underline = CompositionFormat::Line::Solid}});
    window.leave();
    window.comeBack();
    // Lands after は, so the caret has moved to the end of the kept text.
    type(u"!"_s);
    EXPECT_EQ(confirm(), u"<やまか私の名前は!>");
}

TEST_F(TextInput, DrawsTheMarksOfTheInputMethodWithinTheCaretItReports) {
    open({});
    const QImage empty = window.picture();
    const QColor blue(209, 234, 255);
    using Line = CompositionFormat::Line;
    // A chosen part has a dashed underline and a blue background, which tells it apart from the
    // others by its pixels.
    const auto part = [&](int start, int length, bool chosen) {
        return chosen ? CompositionFormat{start, length, Line::Dashed, {}, Qt::black, blue}
                      : CompositionFormat{start, length, Line::Solid};
    };
    const auto blueIn = [&](int from, int to) {
        int count = 0;
        for (int x = from; x < to; ++x)
            for (int y = 50; y < 75; ++y)
                count += window.pixel(x, y) == blue.rgb();
        return count;
    };

    // 私の|名前は, with the second part being converted; then the first, as the Left key does.
    const int secondPart = 103 + 2 * 22;
    compose({}, u"私の名前は"_s, 2, {part(0, 2, false), part(2, 3, true)});
    game.host.frames(2);
    EXPECT_GT(blueIn(secondPart, secondPart + 66), 100);
    EXPECT_EQ(blueIn(103, secondPart), 0);
    // Grows to the smallest box around all pixels that differ from the empty field, underlines
    // included.
    QRect drawn;
    const QImage composed = window.picture();
    for (int y = 0; y < composed.height(); ++y)
        for (int x = 0; x < composed.width(); ++x)
            if (composed.pixel(x, y) != empty.pixel(x, y))
                drawn |= QRect(x, y, 1, 1);
    ASSERT_TRUE(window.inputMethodCaret);
    EXPECT_EQ(window.inputMethodCaret->left(), secondPart);
    EXPECT_LE(window.inputMethodCaret->top(), drawn.top());
    // QRect::bottom() is the last row inside the box, while the caret's bottom is the edge below
    // it; hence the 1.
    EXPECT_GE(window.inputMethodCaret->bottom(), drawn.bottom() + 1);

    compose({}, u"私の名前は"_s, 0, {part(0, 2, true), part(2, 3, false)});
    game.host.frames(2);
    EXPECT_GT(blueIn(103, secondPart), 100);
    // The blue must also have left the second part, where it was before.
    EXPECT_EQ(blueIn(secondPart, secondPart + 66), 0);
}

TEST_F(TextInput, TellsTheInputMethodItsCaretAfterEachChangeToTheComposition) {
    open({});
    window.compositionReports = 0;
    compose({}, u"わたし"_s, 0);
    compose({}, u"私"_s, 0, {{.length = 1, .underline = CompositionFormat::Line::Dashed}});
    // The caret's left edge is the same both times, and a report is still due for each change. No
    // frame runs in between.
    EXPECT_EQ(window.compositionReports, 2);
    EXPECT_EQ(window.inputMethodCaret->left(), 103);
}

// An input method may take a box on the line of the one it had before the composition for where
// the composition ends, and open its candidates at the composition's start.
TEST_F(TextInput, ToldBoxesOfACompositionStandApartFromTheCaretBeforeIt) {
    open({});
    ASSERT_TRUE(window.inputMethodCaret);
    const QRectF idle = *window.inputMethodCaret;
    // Leaves out the horizontal position: boxes on the same line compare equal wherever they stand
    // on it.
    const auto line = [](const QRectF& box) { return std::pair(box.top(), box.height()); };
    compose({}, u"わたし"_s, 3);
    EXPECT_NE(line(*window.inputMethodCaret), line(idle));
    compose({}, u"私の名前は"_s, 2, {{.start = 2, .length = 3}});
    EXPECT_EQ(window.inputMethodCaret->left(), 103 + 2 * 22);
    EXPECT_NE(line(*window.inputMethodCaret), line(idle));
    compose(u"私の名前は"_s, {}, 0);
    game.host.frames(1);
    // Once the text is committed, the box is back on its old line, five characters further right.
    EXPECT_EQ(*window.inputMethodCaret, idle.translated(5 * 22, 0));
}

// Converting さくら after 私の名前 in a field of five characters: the caret stands at さ, and the
// field scrolls to show くら too.
TEST_F(TextInput, ShowsTheWholeCompositionWhereItHasRoom) {
    open(u"width=120"_s);
    compose(u"私の名前"_s, {}, 0);
    compose({}, u"さくら"_s, 0, {{.length = 3, .underline = CompositionFormat::Line::Dashed}});
    game.host.frames(1);
    ASSERT_TRUE(window.inputMethodCaret);
    // Seven characters take 154 pixels and the field has room for 114, so it scrolls by 40 and the
    // caret stands at 103 + 88 - 40 = 151.
    EXPECT_EQ(window.inputMethodCaret->left(), 103 + 4 * 22 - (7 * 22 - 114));
}

TEST_F(TextInput, AHiddenFieldGivesUpTheInputMethod) {
    game.addModule(u"plgTxtIn"_s);
    game.play(u"[loadplugin fn=plgTxtIn][input_set][plugin name=plgTxtIn][wait time=1000]"
              u"[plugin name=plgTxtIn visible=false][s]"_s);
    EXPECT_TRUE(window.inputMethodCaret);
    // Runs out the wait, after which the script hides the field.
    game.finish();
    EXPECT_FALSE(window.inputMethodCaret);
    EXPECT_TRUE(game.host.isAsleep());
}

} // namespace
} // namespace kv
