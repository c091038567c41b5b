/*
 * Builds filters from short attribute texts and checks them at three levels: the pixels they leave
 * on a stage, the blur arithmetic alone, and the errors raised for bad attributes. The pixel test
 * puts one red square on a blue backdrop, gives it a new filter list for each case and reads
 * single pixels back through the fixture, which runs frames before each reading. The blur test
 * needs no stage and works on a bare alpha image. The error test stops at the factory, which
 * throws, returns null or fills in the table it was given.
 */
#include "core/Error.h"
#include "display/StageFixture.h"
#include "layers/FilterFactory.h"
#include "runtime/display/BoxBlur.h"

namespace kv {
namespace {

// "blur f_blur_x=3" as an attribute table.
Table attributes(const char* text) {
    Table hArg;
    // The prefix goes on before the split, so the first word becomes the value of "filter". Taking
    // everything from section 1 onwards keeps any later '=' inside the value. A value can hold no
    // space.
    for (const QString& pair : (u"filter="_s + QString::fromUtf8(text)).split(u' '))
        hArg.set(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return hArg;
}

FilterPtr filter(const char* text) {
    Table hArg = attributes(text);
    return FilterFactory::build(hArg);
}

using Filtering = StageFixture;

TEST_F(Filtering, EachKindDraws) {
    struct Case {
        std::vector<const char*> filters;
        std::vector<std::pair<QPoint, QRgb>> pixels;
    };
    // Red gives nothing to red and all of itself to green, so 0xff0000 comes out as 0x00ff00.
    const char* toGreen = "color_matrix RtoR=0 RtoG=1";
    // The square covers 50 to 89 both ways, so 49 and 90 lie just outside. A blur five wide at
    // x=48 averages columns 46 to 50, one of them red: 255/5 is 0x33 red, and the other 0xcc stays
    // blue. The first convolution gives 255/5+1=52, or 0x34, in red and the bias alone, 1, in
    // green and blue. Where glow and toGreen swap places, the order decides whether the glow
    // itself turns green.
    const Case cases[] = {
        {{"blur f_blur_x=5 f_blur_y=0"},
         {{{47, 60}, 0x0000ff}, {{48, 60}, 0x3300cc}, {{52, 60}, 0xff0000}, {{60, 49}, 0x0000ff}}},
        {{"drop_shadow f_distance=10 f_angle=90 f_color=0x00ff00"},
         {{{70, 95}, 0x00ff00}, {{70, 85}, 0xff0000}, {{95, 70}, 0x0000ff}}},
        {{"drop_shadow f_distance=10 f_angle=0 f_knockout=true"},
         {{{95, 70}, 0x000000}, {{85, 70}, 0x0000ff}}},
        {{"drop_shadow f_distance=10 f_angle=0 f_hide_object=true f_alpha=0.2"},
         {{{85, 70}, 0x0000cc}, {{52, 70}, 0x0000ff}}},
        {{"drop_shadow f_distance=10 f_angle=0 f_inner=true"},
         {{{52, 70}, 0x000000}, {{85, 70}, 0xff0000}, {{95, 70}, 0x0000ff}}},
        {{"glow f_strength=255 f_color=0xffffff"}, {{{47, 70}, 0xffffff}, {{46, 70}, 0x0000ff}}},
        {{"glow f_strength=255 f_color=0xffffff f_inner=true"},
         {{{49, 70}, 0x0000ff}, {{52, 70}, 0xffffff}, {{53, 70}, 0xff0000}}},
        {{"bevel f_type=inner"},
         {{{50, 70}, 0xffffff}, {{89, 70}, 0x000000}, {{70, 70}, 0xff0000}, {{49, 70}, 0x0000ff}}},
        {{"bevel f_type=outer"}, {{{50, 70}, 0xff0000}, {{49, 70}, 0xffffff}}},
        {{"bevel f_type=full f_knockout=true"},
         {{{50, 70}, 0xffffff}, {{90, 70}, 0x000000}, {{70, 70}, 0x0000ff}}},
        {{"color_matrix f_matrix=0,0,0,0,16,0.5,0,0,0,0,0,0,0,0,0,0,0,0,0,255"},
         {{{50, 50}, 0x108000}, {{49, 50}, 0x0000ff}}},
        {{"convolution f_matrixX=3 f_matrixY=1 f_matrix=1,0,0 f_divisor=5 f_bias=1"},
         {{{50, 70}, 0x340101}}},
        {{"convolution f_matrixX=1 f_matrixY=3 f_matrix=1,0,0 f_clamp=false f_color=0x00ff00"},
         {{{70, 50}, 0x00ff00}, {{70, 51}, 0xff0000}}},
        {{"glow f_strength=255", toGreen}, {{{48, 70}, 0x00ff00}}},
        {{toGreen, "glow f_strength=255"}, {{{48, 70}, 0xff0000}, {{70, 70}, 0x00ff00}}},
        {{"drop_shadow f_distance=1e300",
          "color_matrix f_matrix=x,1e300,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0"},
         {{{70, 70}, 0x000000}}},
    };
    // The backdrop is an object of its own beneath the square, so wherever a filter leaves the
    // square clear the pixel reads blue.
    box({0, 0, 200, 150}, Qt::blue);
    const auto square = box({50, 50, 40, 40}, Qt::red);
    for (const auto& [texts, pixels] : cases) {
        Filters filters;
        std::ranges::transform(texts, std::back_inserter(filters), filter);
        // The list replaces that of the previous case, which lets one square serve them all.
        square->setFilters(filters);
        for (const auto& [point, colour] : pixels)
            EXPECT_EQ(shown(point.x(), point.y()), colour)
                << texts[0] << " at " << point.x() << ',' << point.y();
    }
}

TEST(BoxBlur, KeepsTheLightItSpreadsWithinItsReach) {
    for (const BoxBlur blur : {BoxBlur{2, 7.5, 1}, {255, 3, 1}, {20, 20, 3}, {9, 9, 15}}) {
        // The frame is the square grown by the blur's own reach. If that reach were too small,
        // light would fall outside the image and the sum below would come up short.
        const QRect square(0, 0, 90, 70), frame = square + blur.reach();
        QImage image(square.size(), QImage::Format_Alpha8);
        image.fill(255);
        // The frame starts at negative coordinates, and QImage::copy fills what lies outside the
        // source with clear pixels.
        image = image.copy(frame);
        blur.apply(image);
        double light = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                light += qAlpha(image.pixel(x, y)) / 255.0;
        // A fully opaque pixel counts as 1, so the sum starts at 6300 and spreading must not
        // change it. The 20 leaves room for rounding to whole alpha steps.
        EXPECT_NEAR(light, 90 * 70, 20);
        // The input looks the same turned by half a circle, so a blur that leans to one side would
        // show here.
        EXPECT_EQ(image, image.mirrored(true, true));
    }
}

TEST(FilterFactory, NamesTheFirstBadAttribute) {
    // The attribute named need not be the one written first. The second case lacks f_type, as the
    // first does, yet f_strength is reported, so that is checked earlier.
    const std::pair<const char*, const char*> cases[] = {
        {"bevel", "Filter【bevel】引数f_typeが異常です"},
        {"bevel f_quality=16 f_strength=-1", "引数f_strengthが"},
        {"glow f_quality=0 f_strength=-1", "引数f_qualityが"},
        {"drop_shadow f_angle=-1", "引数f_angleが"},
        {"blur f_blur_x=256 f_quality=x", "が数値ではありません"},
        {"color_matrix f_matrix=1,2", "引数f_matrixが"},
        {"convolution", "引数f_matrixが"},
        {"convolution f_matrixX=-1 f_matrixY=-1 f_matrix=1", "引数f_matrixが"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_THAT([&] { filter(text); },
                    testing::ThrowsMessage<Raised>(testing::HasSubstr(message)));

    // An unknown filter name is no error to the factory: it returns null, and the caller has to
    // check.
    EXPECT_EQ(filter("emboss"), nullptr);
    // The table is kept in a variable because build writes into it: f_blur_y, absent from the
    // text, reads as its default of 4 afterwards.
    Table hArg = attributes("drop_shadow f_angle=360 f_quality=15");
    EXPECT_NE(FilterFactory::build(hArg), nullptr);
    EXPECT_EQ(hArg.text(u"f_blur_y"), u"4"_s);
}

} // namespace
} // namespace kv
