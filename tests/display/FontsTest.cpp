/*
 * Follows text from single characters to finished pictures: how a string is split, which family
 * draws each character, how glyphs change in columns, how long an embedded font lasts and what a
 * text field paints. The font tests look at the glyph run or its ink box, while the text field
 * tests compare whole pictures for equality. The family names expected here, such as DejaVu Serif
 * and Noto Serif CJK JP, have to be available to the process, or the tests fail.
 */
#include "runtime/display/Fonts.h"

#include "runtime/display/Characters.h"
#include "runtime/display/Compositor.h"
#include "runtime/display/TextField.h"
#include "support/FontFile.h"

#include <gmock/gmock.h>

namespace kv {
namespace {

// Asks the glyph run for its raw font, so the answer is the family that really draws the character
// after any fallback, not the one requested.
QString familyDrawing(Font& font, const QString& character) {
    return font.glyphs(character, false).run.rawFont().familyName();
}

TEST(Characters, AreNeverCutInTwo) {
    // The order matters, since the list is joined and split again. The lone accent follows a line
    // feed, to which it cannot attach; after a letter it would merge. Two flags side by side are
    // four regional indicators that must pair up two by two, and the unpaired surrogate must not
    // swallow the "a" behind it.
    const QStringList characters{
        u"𠮷"_s, u"葛\U000E0100"_s, u"か\u3099"_s,          u"\n"_s, u"\u0301"_s, u"👩\u200D💻"_s,
        u"🇯🇵"_s, u"🇬🇧"_s,           QString(QChar(0xD800)), u"a"_s};
    const QString text = characters.join(QString());
    EXPECT_THAT(charactersOf(text), testing::ElementsAreArray(characters));
}

TEST(Fonts, EachCharacterComesFromTheFirstFamilyThatHasIt) {
    Fonts fonts;
    // The blanks round the commas must be trimmed. The first name is skipped as unknown, DejaVu
    // Serif supplies "A", and "字", which it lacks, falls through to the third.
    const FontPtr font = fonts.font({u"No Such Family, DejaVu Serif ,_明朝"_s, 24});
    EXPECT_EQ(familyDrawing(*font, u"A"_s), u"DejaVu Serif");
    EXPECT_EQ(familyDrawing(*font, u"字"_s), u"Noto Serif CJK JP");
    EXPECT_EQ(familyDrawing(*fonts.font({{}, 24}), u"字"_s), u"Noto Sans CJK JP");
    // No Japanese font has Georgian.
    EXPECT_NE(fonts.font({{}, 24})->glyphs(u"ღ"_s, false).run.glyphIndexes().value(0), 0u);
    // At size 24 the two Latin letters take half a square each and the kanji a whole one:
    // 12+12+24=48.
    EXPECT_EQ(fonts.font({u"_等幅"_s, 24})->measure(u"iW字"), 48);
}

TEST(Fonts, ColumnsUseVerticalFormsAndTurnLatin) {
    Fonts fonts;
    const FontPtr font = fonts.font({u"_明朝"_s, 100});
    // At size 100 the ink boxes can be read as percentages of the character's square.
    const auto ink = [&](const QString& character) { return font->glyphs(character, true).ink; };
    EXPECT_GT(ink(u"ー"_s).height(), 3 * ink(u"ー"_s).width());
    EXPECT_GT(ink(u"…"_s).height(), 3 * ink(u"…"_s).width());
    EXPECT_GT(ink(u"「"_s).width(), ink(u"「"_s).height());
    // The full stop of a column sits in the upper right quarter of its square, here with 5 to
    // spare beyond the top and right edges.
    EXPECT_TRUE(QRectF(50, -5, 55, 55).contains(ink(u"。"_s)));
    EXPECT_EQ(ink(u"国"_s), font->glyphs(u"国"_s, false).ink);
    EXPECT_GT(ink(u"l"_s).width(), 2 * ink(u"l"_s).height());
    // Turned on its side, the letter takes up only its narrow advance along the column, not a full
    // square of 100.
    EXPECT_LT(font->measure(u"l", true), 50);
}

TEST(Fonts, EmbeddedFontsLastWhileTheyAreKept) {
    Fonts fonts;
    const FontRequest request{.families = u"Story"_s, .size = 20, .embedded = true};
    // Data that is no font gives a null result and leaves no entry behind, as the list of exactly
    // one below confirms.
    EXPECT_FALSE(fonts.embed(u"Story"_s, "not a font"));
    auto embedded = fonts.embed(u"Story"_s, latinFontFile());
    ASSERT_THAT(fonts.embedded(), testing::ElementsAre(embedded));
    EXPECT_TRUE(embedded->face->hasGlyph(U'A'));
    EXPECT_FALSE(embedded->face->hasGlyph(U'字'));
    EXPECT_EQ(familyDrawing(*fonts.font(request), u"A"_s), u"DejaVu Serif");
    EXPECT_EQ(familyDrawing(*fonts.font(request), u"字"_s), u"Noto Sans CJK JP");

    // Fonts keeps no embedded font alive by itself: the holder returned by embed does. The same
    // request was answered with the embedded face just before, so no earlier answer may outlast
    // the holder.
    embedded.reset();
    EXPECT_TRUE(fonts.embedded().empty());
    EXPECT_EQ(familyDrawing(*fonts.font(request), u"A"_s), u"Noto Sans CJK JP");
}

QImage pictureOf(const DisplayObject& field) {
    // The gray ground shows through a field that is not opaque, so differences in alpha reach the
    // comparison too.
    QImage picture(200, 60, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    drawObject(picture, field);
    return picture;
}

TEST(TextField, ShapesOnceWhatThePainterWouldLayOutAtEachRepaint) {
    // An invisible right-to-left mark leaves the text to the painter's own layout.
    const QString texts[] = {u"{I} (fn:main line:3) from"_s, u"吾輩は猫、fi ffi\t😀 e\u0301"_s};
    for (const QString& text : texts) {
        TextField shaped({.fontFamily = u"_等幅,_typewriter"_s, .background = Qt::white});
        TextField laidOut({.fontFamily = u"_等幅,_typewriter"_s, .background = Qt::white});
        shaped.setText(text + u"\n"_s + text);
        shaped.setAlpha(0.7);
        laidOut.setText(text + u"\u200F\n"_s + text + u"\u200F"_s);
        laidOut.setAlpha(0.7);
        const QImage first = pictureOf(shaped);
        EXPECT_EQ(first, pictureOf(laidOut)) << text.toStdString();
        // Painting the same field again must repeat the first picture exactly, so what it kept
        // from the first painting has to stay valid.
        EXPECT_EQ(pictureOf(shaped), first) << text.toStdString();
    }
}

TEST(TextField, MarkedTextLooksLikePlainTextOfThatColour) {
    const auto plain = std::make_shared<TextField>(
        TextField::Style{.color = QColor(0xFF3300), .background = Qt::white});
    const auto marked = std::make_shared<TextField>(TextField::Style{.background = Qt::white});
    // Taken before any text is set, so the last check can show that something was drawn; two
    // fields that painted nothing would match as well.
    const QImage blank = pictureOf(*plain);
    // Plain text takes "<" and "&" literally, while the marked version has to escape them to give
    // the same string.
    plain->setText(u"a<b & 字\n二行目"_s);
    marked->appendHtml(u"<font color='#FF3300'>a&lt;b &amp; 字</font>\n"_s);
    marked->appendHtml(u"<font color='#FF3300'>二行目</font>"_s);
    EXPECT_EQ(marked->text(), plain->text());
    EXPECT_EQ(pictureOf(*marked), pictureOf(*plain));
    EXPECT_NE(pictureOf(*plain), blank);
}

} // namespace
} // namespace kv
