// The real player on a real X server, with a window manager and without, worked as a player would.
// Every step waits for its outcome and none for a length of time, so a busy machine only makes it
// slower.

#include "player/Player.h"
#include "support/Printers.h"

#include <QBuffer>
#include <QImage>

namespace kv {
namespace {

constexpr QSize kScreen(1280, 720);

// The script and the test take turns: each trace line tells the test that the next click or key
// can be sent, and the script then halts until it comes. The skip over the four waits needs
// Control held down, and both the button and the loss of focus call a label and return, so they
// can happen repeatedly.
const QByteArray kScript = R"(
[add_lay layer=base class=grp][lay layer=base fn=blue visible=true]
[add_lay layer=mes class=txt][lay layer=mes visible=true b_alpha=0]
[toggle_full_screen key=f11]
[trace text="&'at ' + sys:const.flash.display.Stage.nativeWindow.x"][waitclick]
[trace text=clicked][event key=shift+a label=*key][s]
*key
[let name=kv.skip.all text=true][trace text=typed][l][l][p][l]
[trace text="&'skipped ' + const.kv.key.control"]
[button layer=mes page=fore pic=strip left=340 top=260 join=true label=*button call=true]
[event key=deactivate label=*away call=true]
[trace text=ready][s]
*button
[trace text="&'button ' + const.Stage.mouseX"][return]
*away
[trace text="&'away ' + const.kv.key.control"][return]
)";

QByteArray png(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QBuffer buffer;
    image.save(&buffer, "PNG");
    return buffer.data();
}

struct BareServer : testing::Test {
    void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
        // Only leaves this function, so a derived SetUp has to check for the skip itself.
        GTEST_SKIP() << "one run, without the sanitizers, is enough for the window system";
#endif
        // With -displayfd the server picks a free display and prints its number, so parallel runs
        // do not collide. -noreset keeps it from resetting when its last client leaves, as between
        // two runs of the game. The folder is appended after the split, so a space in it does no
        // harm.
        server.start(u"Xvfb"_s, u"-displayfd 1 -noreset -nolisten tcp -screen 0 %1x%2x24 -fbdir"_s
                                        .arg(kScreen.width())
                                        .arg(kScreen.height())
                                        .split(u' ')
                                    << player.path({}));
        ASSERT_TRUE(runUntil([&] { return server.canReadLine(); })) << "Xvfb did not start";
        player.environment.insert(u"DISPLAY"_s,
                                  u':' + QString::fromLatin1(server.readLine().trimmed()));
        player.environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        // Keeps settings and saves of whoever runs the test out of it, and its own out of theirs.
        player.environment.insert(u"HOME"_s, player.path({}));

        player.write(u"config.kvprj"_s, R"(<config><save_ns name="e2e"/><first_script fn="main"/>
            <window width="400" height="300"/><search><path dir="files"/></search></config>)");
        player.write(u"files/main.kv"_s, kScript);
        player.write(u"files/blue.png"_s, png({400, 300}, Qt::blue));
        player.write(u"files/strip.png"_s, png({120, 20}, Qt::green));
    }

    // Splits at spaces, so no argument may contain one. It returns when the tool has ended, which
    // does not mean that the window or the player has reacted yet; callers wait for a visible
    // result.
    QByteArray xdotool(const QString& command) {
        Process tool;
        tool.setProcessEnvironment(player.environment);
        tool.start(u"xdotool"_s, command.split(u' '));
        tool.waitForFinished();
        return tool.readAllStandardOutput();
    }

    // The server keeps the screen in a file, whose last part is the pixels.
    QImage screen() const {
        const QByteArray pixels =
            readFile(player.path(u"Xvfb_screen0"_s)).right(kScreen.width() * kScreen.height() * 4);
        // The image only borrows the bytes, which go away on return, hence the copy.
        return QImage(reinterpret_cast<const uchar*>(pixels.constData()), kScreen.width(),
                      kScreen.height(), QImage::Format_RGB32)
            .copy();
    }

    // The bottom right corner of the game's background, which no trace line covers.
    QPoint corner() const {
        const QImage image = screen();
        // Searches upwards from the last row and leftwards in each, and returns the point just
        // past the first pure blue pixel. A hit is at least (1, 1), so a null point can only mean
        // that no blue is visible.
        for (int y = image.height() - 1; y >= 0; --y)
            for (int x = image.width() - 1; x >= 0; --x)
                if ((image.pixel(x, y) & RGB_MASK) == 0x0000ff)
                    return {x + 1, y + 1};
        return {};
    }

    // Where the screen shows `colour` as it is.
    QRect areaOf(QRgb colour) const {
        const QImage image = screen();
        QRect area;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & RGB_MASK) == colour)
                    area |= QRect(x, y, 1, 1);
        // The smallest rectangle around the exact matches. Blended edge pixels do not count, so a
        // scaled shape may measure slightly small.
        return area;
    }

    bool cornerComesTo(QPoint point) const {
        return runUntil([&] { return corner() == point; });
    }

    void clickAt(QPoint point) {
        xdotool(u"mousemove %1 %2 click 1"_s.arg(point.x()).arg(point.y()));
    }

    // A fatal failure in here only ends this function; callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    void open() {
        player.start({player.path(u"config.kvprj"_s)});
        ASSERT_TRUE(player.says("at "));
        // Waits for the focus too, because keys sent by xdotool go to whichever window has it.
        ASSERT_TRUE(runUntil([&] {
            return !corner().isNull() && xdotool(u"getwindowfocus getwindowname"_s) == "Kestovar\n";
        }));
    }

    // Declared before the player, so that it is destroyed after the program that draws on it.
    Process server;
    Player player;
};

TEST_F(BareServer, AWindowMadeSmallerShowsTheWholeStageAtOnce) {
    // Replaces the script that SetUp wrote, so it has to come before the start.
    player.write(u"files/main.kv"_s,
                 R"([add_lay layer=base class=grp][lay layer=base fn=blue visible=true]
[add_lay layer=a class=grp][lay layer=a fn=strip left=280 top=280 visible=true][trace text=idle][s])");
    player.start({player.path(u"config.kvprj"_s)});
    ASSERT_TRUE(player.says("idle"));
    ASSERT_TRUE(runUntil([&] { return areaOf(0x00ff00).size() == QSize(120, 20); }));
    // Without a window manager nothing holds the window to its size. Half of it shows the strip at
    // half its size, give or take the pixel that smoothing blends on each side.
    xdotool(u"search --onlyvisible --name Kestovar windowsize 200 150"_s);
    EXPECT_TRUE(runUntil([&] {
        const QSize strip = areaOf(0x00ff00).size();
        return std::abs(strip.width() - 60) <= 2 && std::abs(strip.height() - 10) <= 2;
    })) << areaOf(0x00ff00).width()
        << " x " << areaOf(0x00ff00).height();
}

struct EndToEnd : BareServer {
    void SetUp() override {
        BareServer::SetUp();
        // The base function's skip or failure returns only from itself; without this the window
        // manager would be started with no server.
        if (IsSkipped() || HasFatalFailure())
            return;
        manager.setProcessEnvironment(player.environment);
        // The window manager runs this command once it is up, and the file it makes is the sign. A
        // game opened earlier could appear unmanaged.
        manager.start(u"openbox"_s, {u"--startup"_s, u"touch "_s + player.path(u"managed"_s)});
        ASSERT_TRUE(runUntil([&] { return QFile::exists(player.path(u"managed"_s)); }));
    }

    Process manager;
};

TEST_F(EndToEnd, PlaysGoesFullScreenAndReopensWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(open());
    const QPoint first = corner();
    xdotool(u"getactivewindow windowmove 100 80"_s);
    // Compares with the old place instead of an exact one, since the width of the window's frame
    // is not known here.
    ASSERT_TRUE(runUntil([&] { return !corner().isNull() && corner().x() < first.x() - 100; }));
    clickAt(corner() - QPoint(100, 100));
    ASSERT_TRUE(player.says("clicked"));
    // The reference for the rest of the test: leaving full screen, restoring and reopening must
    // each bring the corner back to this point.
    const QPoint windowed = corner();

    xdotool(u"key shift+a"_s);
    ASSERT_TRUE(player.says("typed"));
    xdotool(u"keydown Control_L"_s);
    ASSERT_TRUE(player.says("skipped true"));
    ASSERT_TRUE(player.says("ready"));
    xdotool(u"keyup Control_L"_s);
    // The stage is 400 x 300, so this hits (360, 270), within the button that starts at (340,
    // 260).
    clickAt(windowed - QPoint(40, 30));
    ASSERT_TRUE(player.says("button 360"));

    // 960 x 720, between two bars of 160.
    xdotool(u"key F11"_s);
    // 300 rows stretched to 720 is a factor of 2.4, which makes 400 columns 960; with the left bar
    // the picture ends at 1120.
    ASSERT_TRUE(cornerComesTo({1120, 720}));
    EXPECT_EQ(screen().pixel(1200, 700) & RGB_MASK, 0u);
    // 840 / 2.4 is 350 and 648 / 2.4 is 270: the same button, at another column so that its trace
    // line differs from the first.
    clickAt({160 + 840, 648});
    ASSERT_TRUE(player.says("button 350"));
    xdotool(u"key F11"_s);
    ASSERT_TRUE(cornerComesTo(windowed));

    const QString window = QString::fromLatin1(xdotool(u"getactivewindow"_s).trimmed());
    // Control is still down when the window loses the focus, and its release will go elsewhere.
    // The player must count it as released, or the game would go on skipping.
    xdotool(u"keydown Control_L windowminimize "_s + window);
    ASSERT_TRUE(player.says("away false"));
    xdotool(u"keyup Control_L windowactivate --sync "_s + window);
    ASSERT_TRUE(cornerComesTo(windowed));

    // Twice, for a place that creeps by the width of the frame shows only after a reopening.
    for (int round = 0; round < 2; ++round) {
        xdotool(u"key alt+F4"_s);
        ASSERT_EQ(player.status(), 0) << player.output.constData();
        // Without this wait, open() could take the old picture for that of the new run.
        ASSERT_TRUE(cornerComesTo({}));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(cornerComesTo(windowed));
    }
}

} // namespace
} // namespace kv
