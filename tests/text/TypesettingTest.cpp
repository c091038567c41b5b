/*
 * Checks where text, rubies and pictures land on the stage, by exact box coordinates and by the
 * pixels painted. Tests set up a layout, feed text or commands to the page, call screen(), and
 * then read the boxes from flow() or examine the image returned. Settings build on those of the
 * shared constructor and stay in force across writes, so later steps in a test depend on earlier
 * ones.
 */
#include "text/TextFixture.h"

namespace kv {
namespace {

struct Typesetting : TextFixture {
    Typesetting() {
        layout(u"lineHeight='40' paddingLeft='30' paddingTop='20' paddingRight='50'"_s);
    }

    // Clears the text but not the layout. The closing screen() brings the boxes in flow() up to
    // date before a test reads them.
    void write(const QString& text) {
        page().clearText();
        page().tagCh(text);
        screen();
    }

    // Gives the first ruby of the first atom that has one, or a null rectangle, so a missing ruby
    // fails the comparison instead of being dereferenced.
    QRectF rubyBox() const {
        const auto base =
            std::ranges::find_if(flow(), [](auto& atom) { return !atom.rubies.empty(); });
        return base == flow().end() ? QRectF() : base->rubies[0].box();
    }

    // Of every pixel that is not black.
    static QRect inkOf(const QImage& picture) {
        // Uniting with a null rectangle yields the other one, so the first lit pixel starts the
        // bounds and an all-black picture leaves them null.
        QRect ink;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) & RGB_MASK)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }
};

TEST_F(Typesetting, LinesRunDownAndColumnsLeftWhateverTheRubies) {
    write(u"一二《いちに》\n\n三"_s);
    EXPECT_EQ(flow()[1].box, QRectF(54, 20, 24, 24));
    EXPECT_EQ(flow()[4].box, QRectF(30, 100, 24, 24));
    // The ruby is centred over both characters: they span 30 to 78, so its 36 pixels start at 54 -
    // 18 = 36, and its 12 pixels of height end at the line top, 20.
    EXPECT_EQ(rubyBox(), QRectF(36, 8, 36, 12));

    // The text stays, and takes the new layout.
    layout(u"blockProgression='rl' lineHeight='150%'"_s);
    screen();
    // Columns start from the right padding: 640 - 50 - 24 = 566. Two columns on, at 150% of 24, x
    // is 566 - 72 = 494.
    EXPECT_EQ(flow()[1].box, QRectF(566, 44, 24, 24));
    EXPECT_EQ(flow()[4].box, QRectF(494, 20, 24, 24));
    EXPECT_EQ(rubyBox(), QRectF(590, 26, 12, 36));

    layout(u"blockProgression='tb' textAlign='center' trackingRight='25%' baselineShift='3'"_s);
    screen();
    // Tracking adds 6 to each 24 pixel character, so the pair takes 60. Centred between 30 and 590
    // it starts at 310 - 30 = 280, and the baseline shift lifts it from 20 to 17.
    EXPECT_EQ(flow()[0].box, QRectF(280, 17, 24, 24));
    EXPECT_EQ(flow()[1].box.x(), 310);
}

TEST_F(Typesetting, EachAlignmentPutsTheRubyWhereItsRuleSays) {
    // A base of 48 pixels, from 30, under three characters of 10.
    lay("r_size=10 r_shift=4");
    // The 30 pixels of ruby leave 18 spare. "121" puts 6 between characters and 3 at each end, so
    // 33 and 42; "even" makes four equal gaps of 4.5, so 34.5 and 39.
    const std::tuple<QString, double, double> cases[] = {
        {u"left"_s, 30, 30}, {u"center"_s, 39, 30}, {u"right"_s, 48, 30}, {u"justify"_s, 30, 48},
        {u"121"_s, 33, 42},  {u"even"_s, 34.5, 39}, {u"1ruby"_s, 39, 30}};
    for (const auto& [align, start, length] : cases) {
        write(u"漢字《%1｜国国国》"_s.arg(align));
        EXPECT_EQ(rubyBox(), QRectF(start, 6, length, 10)) << qPrintable(align);
    }
    // Here the ruby is wider than its base, 30 against 24, and overhangs by 3 on both sides.
    write(u"字《justify｜国国国》"_s);
    EXPECT_EQ(rubyBox().x(), 27);

    // One character has no gaps to spread, so where it is not centred it keeps to the start.
    const std::tuple<QString, double, double> single[] = {
        {u"justify"_s, 30, 48}, {u"121"_s, 49, 10}, {u"even"_s, 49, 10}, {u"1ruby"_s, 40, 28}};
    for (const auto& [align, start, length] : single) {
        write(u"漢字《%1｜国》"_s.arg(align));
        EXPECT_EQ(rubyBox(), QRectF(start, 6, length, 10)) << qPrintable(align);
    }

    // Over the letters as they were really set, and over the em of the last character for [ruby].
    write(u"｜WWW《国》"_s);
    EXPECT_DOUBLE_EQ(rubyBox().x() + 5, (flow()[0].box.left() + flow()[2].box.right()) / 2);
    write(u"一𠮷"_s);
    page().tagRuby(u"%E5%9B%BD"_s);
    screen();
    // The last character is a surrogate pair yet fills one em, 54 to 78; its centre 66 less half
    // the ruby gives 61.
    EXPECT_EQ(rubyBox().x(), 61);
}

TEST_F(Typesetting, ARunIsCentredInItsColumn) {
    layout(u"blockProgression='rl'"_s);
    for (const QString& digits : {u"8"_s, u"88"_s, u"8888"_s}) {
        write(textCommand(u"tcy", digits));
        const QRectF ink = inkOf(screen());
        // The run keeps a one-em box however many digits it holds, so the ink is checked against
        // the box centre, 566 + 12.
        EXPECT_EQ(flow()[0].box, QRectF(566, 20, 24, 24));
        EXPECT_NEAR(ink.center().x(), 578, 1);
        EXPECT_LT(ink.width(), 30);
    }
}

TEST_F(Typesetting, PicturesStandOnTheLineAndMarksGiveWay) {
    lay("max_col=3");
    page().tagCh(u"一二三"_s);
    command(u"grp", u"｜{'pic':'green','r':'え'}"_s);
    command(u"grp", u"break｜{'pic':'red'}"_s);
    const QImage marked = screen();
    EXPECT_EQ(flow()[4].box, QRectF(30, 60, 40, 30));
    // Picture and mark share a bottom edge at 90: 60 + 30 and 66 + 24. Row 89 is therefore the
    // last one painted in both.
    EXPECT_EQ(flow()[5].box, QRectF(70, 66, 24, 24));
    EXPECT_EQ(marked.pixel(69, 89) & RGB_MASK, kGreen);
    EXPECT_EQ(marked.pixel(93, 89) & RGB_MASK, kRed);

    page().tagCh(u"　四"_s);
    // The ideographic space paints nothing, so a black pixel here shows that the mark has gone
    // from the place the new text took.
    EXPECT_EQ(screen().pixel(93, 89) & RGB_MASK, 0u);
    EXPECT_EQ(page().cursorRow(), 1);

    scopes.save.set(u"kv.break.width", u"NO_CHG");
    scopes.save.set(u"kv.break.height", 10);
    write(textCommand(u"grp", uR"(break｜{"pic":"green"})"_s));
    EXPECT_EQ(flow()[0].box.size(), QSizeF(40, 10));
    command(u"del", u"break"_s);
    EXPECT_TRUE(inkOf(screen()).isNull());
}

// Only what changed is ever repainted, so this catches ink that strays from where it was expected.
TEST_F(Typesetting, RevealingEndsInThePictureOfWritingAtOnce) {
    const QString text =
        u"「吾輩《わがはい》は――Wj猫《*》𠮷。"_s +
        textCommand(u"span",
                    uR"(fontStyle="italic" textDecoration="underline" textAlpha="0.5")"_s) +
        u"斜めf"_s + textCommand(u"span", uR"(fontSize="40" backgroundColor="#004080")"_s) +
        u"大きい\n字"_s;
    for (const QString& direction : {u"tb"_s, u"rl"_s}) {
        layout(u"fontFamily='_明朝' blockProgression='%1'"_s.arg(direction));
        texts.delay().setChWait(0);
        write(text);
        const QImage atOnce = screen();
        texts.delay().setChWait(40);
        write(text);
        // Guards the test itself: were the text complete already, the comparison after the wait
        // would prove nothing.
        EXPECT_NE(screen(), atOnce);
        host.advance(2000);
        EXPECT_EQ(screen(), atOnce);
    }
}

TEST_F(Typesetting, TextBeyondTheStageScrolls) {
    lay("max_row=30");
    const QString rows = u"一\n二\n三\n"_s.repeated(9);
    // Drops the first two rows, four UTF-16 units, to get the picture expected after scrolling by
    // two. The copy starts at 20 to leave out the top padding.
    write(rows.mid(4));
    const QImage twoRowsOn = screen().copy(0, 20, 640, 460);
    write(rows);
    const QImage start = screen();
    window.wheel(-2, {40, 30});
    EXPECT_EQ(screen(), start);

    lay("mouse_wheel_enabled=true");
    window.wheel(-2, {40, 30});
    EXPECT_EQ(screen().copy(0, 20, 640, 460), twoRowsOn);
    // A huge negative offset stops at the top of the text.
    lay("v_scroll=-1e300");
    EXPECT_EQ(screen(), start);
}

TEST_F(Typesetting, SizesFollowTheDisplayDensityButPerCentsStay) {
    facts.isRetina = true;
    facts.retinaRate = 2;
    layout(u"fontSize='20' lineHeight='150%' paddingTop='0'"_s);
    write(u"一\n二"_s);
    // The font doubles to 40 and 150% of that puts the second row at 60. The left padding was laid
    // out before the density changed and stays 30.
    EXPECT_EQ(flow()[2].box, QRectF(30, 60, 40, 40));
}

TEST_F(Typesetting, AnyNumberInALayoutIsSafe) {
    for (const QString& number : {u"1e300"_s, u"-1e300"_s, u"NaN"_s, u"0"_s, u"-5%"_s}) {
        layout(u"fontSize='%1' lineHeight='%1' trackingLeft='%1' baselineShift='%1' "
               u"paddingTop='%1' textAlpha='%1' textDecoration='underline'"_s.arg(number));
        write(u"字《じ》\na"_s + textCommand(u"tcy", u"12"_s));
    }
    EXPECT_THAT(host.logged, testing::IsEmpty());
}

} // namespace
} // namespace kv
