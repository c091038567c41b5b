/*
 * Follows a message page through its life: typing by ticks, links under the pointer, errors in
 * commands, the text log, the background and saved records. Tests send text and commands by tagCh
 * or run, let virtual time pass, then compare the flow, the pixels or the log. Times and pixel
 * positions are exact, so they depend on the wait set and on characters 24 pixels wide.
 */
#include "assets/LoadMng.h"
#include "text/TextFixture.h"

namespace kv {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct MessagePage : TextFixture {
    QByteArray record() const {
        ByteWriter out;
        page().recordAMF(out);
        return out.bytes();
    }

    // Each reader goes over the same bytes on its own, and both must end at the last one; a field
    // that only one of checkAMF and playbackAMF reads would show here. The group is started after
    // playback has had the chance to fill it.
    void playBack(const QByteArray& bytes) {
        ByteReader checked(bytes), in(bytes);
        page().checkAMF(checked);
        LoadMng group(gateway);
        page().playbackAMF(in, group);
        group.start();
        EXPECT_EQ(checked.remaining(), 0);
        EXPECT_EQ(in.remaining(), 0);
    }
};

TEST_F(MessagePage, EachTickRevealsOneCharacterAfterTheFirstTwo) {
    layout(u"paddingTop='20'"_s);
    // 三 is the fourth character, so it starts at 3 * 24 = 72. Its ruby lies in the 12 pixels above
    // the line, which the padding puts at y = 20.
    const QRect rubyPlace(72, 8, 24, 12);
    const auto isBlank = [&](QRect area) {
        return window.picture().copy(area) == filled(area.size(), 0);
    };
    screen();
    texts.delay().setChWait(40);
    page().tagCh(u"一𠮷と三《さん》"_s);
    host.advance(39);
    EXPECT_EQ(flow().settled(), 0u);
    QStringList steps;
    // Looks at 60, 100, 140 and 180 ms, halfway between multiples of 40, so that no sample falls
    // on a tick. 一 is seen twice because the second tick reveals nothing.
    for (host.advance(21); page().running(); host.advance(40)) {
        steps += shown();
        EXPECT_TRUE(isBlank(rubyPlace));
    }
    EXPECT_THAT(steps, ElementsAre(u"一"_s, u"一"_s, u"一𠮷"_s, u"一𠮷と"_s));
    host.frames(2);
    EXPECT_EQ(shown(), u"一𠮷と三");
    EXPECT_FALSE(isBlank(rubyPlace));
    // No timer may be left once the typing is over.
    EXPECT_TRUE(host.isAsleep());
}

TEST_F(MessagePage, ATickRepaintsOnlyItsCharacter) {
    texts.delay().setChWait(100);
    page().tagCh(u"一二三四五六七八九十国"_s);
    host.advanceUntil([&] { return !page().running(); });
    host.frames();
    // The last tick's repaint must stay within one atom's box, with 4 pixels to spare on each
    // side.
    EXPECT_TRUE(flow()[11].box.adjusted(-4, -4, 4, 4).contains(window.lastChanged.boundingRect()));
}

TEST_F(MessagePage, TypingEndsBySkippingClearingOrTextWithoutDelay) {
    // At 50 ms with a wait of 40, one of the three characters is out and the typing is still under
    // way. The page isn't cleared, so a second call adds to the text before it.
    const auto startTyping = [&] {
        texts.delay().setChWait(40);
        page().tagCh(u"あいう"_s);
        host.advance(50);
    };
    startTyping();
    page().skip();
    EXPECT_EQ(shown(), u"あいう");
    startTyping();
    texts.delay().setChWait(0);
    page().tagCh(u"え"_s);
    EXPECT_EQ(shown(), u"あいうあいうえ");
    EXPECT_FALSE(page().running());
    startTyping();
    run("clear_text");
    EXPECT_FALSE(page().running());
    startTyping();
    EXPECT_EQ(shown(), u"あ");
}

TEST_F(MessagePage, SomeCharactersWaitLonger) {
    // Factors lose their fraction: 3.9 makes 、 wait 3 * 40 = 120 ms, and 0.5 makes 。 wait not at
    // all. With 40 ms each for あ, the empty second tick and い, that is 240 ms, and the page still
    // runs at exactly that moment.
    run("autowc enabled=true text=、。 time=3.9,0.5");
    EXPECT_THAT(failureOf([&] { run("autowc text=ab time=1"); }).toStdString(),
                HasSubstr("同数に"));
    EXPECT_THAT(failureOf([&] { run("autowc text=ab"); }).toStdString(), HasSubstr("同時指定必須"));
    texts.delay().setChWait(40);
    page().tagCh(u"あ、い。"_s);
    host.advance(40 + 40 + 120 + 40);
    EXPECT_TRUE(page().running());
    host.advance(1);
    EXPECT_FALSE(page().running());
}

TEST_F(MessagePage, ALinkHasThreeLooksAHandAndAHint) {
    // Stands in for the sound tag and notes file and buffer joined, so that "piSE" takes its place
    // in order among the labels.
    hTag.set(u"playse", [&](Table& hArg) {
        fired += hArg.text(u"fn") + hArg.text(u"buf");
        return false;
    });
    layout(u"paddingTop='100' paddingLeft='100'"_s);
    command(u"link",
            u"{'label':'*go','onenter':'*in','onleave':'*out','hint':'行く','f_color':'0xFF0000',"
            u"'clickse':'pi','clicksebuf':'SE','href':'http://localhost/'}"_s);
    page().tagCh(u"■■"_s);
    command(u"endlink");
    page().tagCh(u"■"_s);
    // The link covers x from 100 to 148 and the third ■ follows it. The pointer goes to the second
    // character while the first is measured, which shows that the link changes colour as a whole.
    // The point at y = 72 lies in the hint.
    const auto colorAt = [&](int x, int y = 112) { return screen().pixel(x, y) & RGB_MASK; };
    EXPECT_EQ(colorAt(112), kRed);
    EXPECT_EQ(colorAt(160), 0xFFFFFFu);

    window.moveTo({140, 112});
    EXPECT_EQ(colorAt(112), 0xFFFF00u);
    EXPECT_EQ(window.cursorShape, u"button");
    EXPECT_NE(colorAt(102, 72), 0u);
    window.press({140, 112});
    EXPECT_EQ(colorAt(112), 0x88FF88u);
    EXPECT_EQ(colorAt(102, 72), 0u);
    window.release({140, 112});
    window.moveTo({160, 112});
    EXPECT_EQ(colorAt(112), kRed);
    EXPECT_EQ(window.cursorShape, u"arrow");
    EXPECT_THAT(fired, ElementsAre(u"*in"_s, u"*go"_s, u"piSE"_s, u"*out"_s));
    EXPECT_THAT(host.openedUrls, ElementsAre(u"http://localhost/"_s));

    // Neither the hand nor the hint outlasts the text.
    window.moveTo({140, 112});
    run("clear_text");
    EXPECT_EQ(colorAt(102, 72), 0u);
    EXPECT_EQ(window.cursorShape, u"arrow");
}

TEST_F(MessagePage, BadCommandsAreScriptErrors) {
    // One 字 fills this page, so a picture or 縦中横 after it has no room. Those are errors even with
    // chk_overrow=false.
    lay("max_col=1 max_row=1 chk_overrow=false");
    const QString link = textCommand(u"link", u"{}"_s), endlink = textCommand(u"endlink");
    const std::pair<QString, const char*> cases[] = {
        {link + link, "[link] 既にリンク区間です"},
        {endlink, "[endlink] リンク区間ではありません"},
        {u"字"_s + link + endlink, "[endlink] リンク区間に文字など要素がありません"},
        {textCommand(u"grp", u"id"_s), "引数が足りません"},
        {u"字"_s + textCommand(u"grp", uR"(｜{"pic":"red"})"_s), "画像 red が表示領域を超えました"},
        {u"字"_s + textCommand(u"tcy", u"12"_s), "縦中横「12」が表示領域を超えました"},
        {textCommand(u"span", u"color=red"_s), "【color=red】"},
        {textCommand(u"lay", uR"(a="1"/><b)"_s), "layoutの書式が異常"},
        {u"字《foo｜じ》"_s, "r_alignが異常【foo】"}};
    for (const auto& [text, message] : cases) {
        // The first case leaves a link open; clearing closes it, or the lone endlink after it
        // would not be refused as being outside a link.
        page().clearText();
        EXPECT_THAT(failureOf([&, text = text] { page().tagCh(text); }).toStdString(),
                    HasSubstr(message));
    }
    EXPECT_THAT(failureOf([&] { run("clear_text;ruby text=a"); }).toStdString(),
                HasSubstr("行先頭にルビ"));
}

TEST_F(MessagePage, TheLogGetsBreaksAndFonts) {
    // None of these reach the log: a break on a layer that isn't current, and clearing the back
    // page.
    run("add_lay layer=other class=txt;r layer=other;clear_text page=back;clear_lay page=back");
    EXPECT_EQ(log, u"");
    layout(u"fontFamily='A' color='0'"_s);
    command(u"span", u"fontFamily='B' color='0'"_s);
    page().recText(u"字"_s);
    run("r page=back;ruby2 t=漢 r=かん;er;clear_lay");
    page().recText(u"字"_s);
    // Of the styles only fontFamily is logged. The break is logged even though it went to the back
    // page, er and clear_lay add a \f each, and the last 字 has no font since clear_lay removed it.
    EXPECT_EQ(
        log,
        u"｜\u3000《lay｜fontFamily=\"A\"》｜\u3000《span｜fontFamily=\"B\"》字\n｜漢《かん》\f\f字");
}

TEST_F(MessagePage, TheBackgroundFollowsThePlayersFactorUnlessFixed) {
    const auto red = [&] { return qRed(screen().pixel(20, 20)); };
    lay("b_color=0xFF0000 b_alpha=0.8");
    EXPECT_NEAR(red(), 204, 1); // there is no factor at all
    // Setting the variable alone doesn't repaint; the next call hands the factor to the layers.
    // 255 * 0.8 * 0.5 = 102, and a fixed background goes back to 255 * 0.8 = 204.
    scopes.sys.set(u"TextLayer.Back.Alpha", 0.5);
    texts.foreachRedrawTxtLayBack(0.5);
    run("er");
    EXPECT_NEAR(red(), 102, 1);
    lay("b_alpha_isfixed=true");
    EXPECT_NEAR(red(), 204, 1);

    const QByteArray withBox = record();
    lay("b_pic=blue");
    EXPECT_EQ(red(), 0);
    playBack(withBox);
    EXPECT_NEAR(red(), 204, 1);
    lay("back_clear=true");
    EXPECT_EQ(red(), 0);
}

TEST_F(MessagePage, ARecordKeepsTheLookAndForAMementoTheText) {
    // Run twice: on the original page, and on one restored from the bookmark, where the same input
    // must give the same picture.
    const auto write = [&] {
        page().tagCh(u"a<&\"𠮷田《よしだ》強《*》\n"_s + textCommand(u"tcy", u"12｜るび"_s));
        command(u"link", u"{'f_color':255,'b_color':'0x00FF00'}"_s);
        page().tagCh(u"リ"_s);
        command(u"grp", u"｜{'pic':'green','width':20,'r':'え'}"_s);
        command(u"endlink");
        command(u"span", u"color='#FF8800' fontSize='30'"_s);
        page().tagCh(u"  色《いろ》一二三四五六「七"_s);
    };
    const QByteArray blank = record();
    lay("b_pic=blue b_alpha=0.5 b_left=7 max_col=8 onend=enter r_color=255 r_shift=-2 r_align=121 sesame=・");
    layout(u"blockProgression='rl' fontFamily='_明朝' paddingRight='30' unknown='kept'"_s);
    Table button = parse(u"button pic=red left=10 top=300"_s);
    page().addButton(button);
    const QImage withoutText = screen();
    write();
    const QImage withText = screen();
    const QByteArray bookmark = record();
    // In this mode the record holds the text too, so the memento alone must bring back the full
    // screen, and recording again must give the same bytes.
    texts.textContext().chgModeRecordTxt(true);
    const QByteArray memento = record();

    playBack(memento);
    EXPECT_EQ(screen(), withText);
    EXPECT_EQ(record(), memento);

    texts.textContext().chgModeRecordTxt(false);
    // The blank record wipes the page first, so that whatever the bookmark is expected to restore
    // can't merely be left over.
    playBack(blank);
    playBack(bookmark);
    EXPECT_EQ(screen(), withoutText);
    EXPECT_THAT(page().getXmlTextFlow().toStdString(), HasSubstr("unknown=\"kept\""));
    write();
    EXPECT_EQ(screen(), withText);

    // A record cut short must be refused by checkAMF, before playback could change the page.
    for (qsizetype length = 0; length < bookmark.size(); length += 7) {
        ByteReader cut(bookmark.first(length));
        EXPECT_ANY_THROW(page().checkAMF(cut));
    }
}

} // namespace
} // namespace kv
