// These run the real back end. Its documents live in real time, so the tests never count on how
// long anything takes: they wait for what is to happen.

#include "core/Files.h"
#include "core/Json.h"
#include "desktop/RunUntil.h"
#include "desktop/WebServer.h"
#include "engine/Components.h"
#include "runtime/loop/Keys.h"
#include "support/Game.h"
#include "support/Packing.h"
#include "support/Printers.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gmock/gmock.h>

namespace kv {
namespace {

using testing::HasSubstr;

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
// Every page of these tests has a blue square in its corner, which shows when it has loaded.
const QByteArray kHead = R"(<!doctype html><body style="margin:0"
onload="document.getElementById('square').style.background = 'blue'">
<div id=square style="width:40px;height:40px"><div id=inner style="height:20px"></div></div>)";

struct Html : testing::Test {
    Html() { game.host.system.hasHtmlView = true; }

#ifdef __SANITIZE_ADDRESS__
    void SetUp() override {
        GTEST_SKIP() << "Qt WebEngine itself does not pass AddressSanitizer";
    }
#endif

    bool until(const std::function<bool()>& done) {
        return runUntil([&] {
            game.host.frames();
            return done();
        });
    }
    bool shows(int x, int y, QRgb colour) {
        return until([&] { return window.pixel(x, y) == colour; });
    }
    QString nextTraces() {
        QString traces;
        until([&] { return !(traces = game.traces()).isEmpty() || !errors().empty(); });
        return traces;
    }
    std::string errors() const {
        return game.errors().toStdString();
    }

    void play(const QString& script) {
        game.play(u"[add_lay layer=h class=htm]"_s + script);
    }
    void open(const QByteArray& body, const QString& attributes = {}, const QString& rest = {}) {
        game.addFile(u"page.html"_s, kHead + body);
        play(u"[lay layer=h url=page visible=true %1]%2[s]"_s.arg(attributes, rest));
        ASSERT_TRUE(shows(5, 5, kBlue)) << errors();
    }
    // The message that the tag fails with, if any.
    QString call(const QString& tag, Table hArg) {
        try {
            game.components().hTag.call(tag, hArg);
            return {};
        } catch (const Raised& raised) {
            return raised.message();
        }
    }
    Value global(const QString& name, bool function = false) {
        EXPECT_EQ(call(u"let_html"_s, {{u"var_name", name}, {u"function", function}}), QString());
        return game.components().hScopeVal.tmp.get(QString(u"const.kv.js."_s + name));
    }

    void leaveABoxForTheGame();

    Game game;
    TestWindow& window = game.host.window();
};

TEST_F(Html, IsCompositedLikeAnyLayerAndRestsWhileItIsStill) {
    game.config = uR"(<init bg_color="0xFF0000"/>)"_s;
    open({}, u"width=100 height=100"_s);
    EXPECT_EQ(window.pixel(90, 90), 0xFFFFFFFF);
    EXPECT_EQ(window.pixel(110, 90), kRed);

    call(u"lay"_s, {{u"layer", u"h"}, {u"paints_default_background", false}, {u"scale_x", 2}});
    EXPECT_TRUE(shows(90, 90, kRed));
    EXPECT_EQ(window.pixel(70, 5), kBlue);

    QDeadlineTimer quiet(1000);
    EXPECT_TRUE(until([&, seen = window.presented]() mutable {
        if (std::exchange(seen, window.presented) != window.presented)
            quiet.setRemainingTime(1000);
        return quiet.hasExpired();
    }));

    call(u"clear_lay"_s, {{u"layer", u"h"}});
    EXPECT_TRUE(shows(5, 5, kRed));
    EXPECT_EQ(game.value(u"const.kv.lay.h.url"_s), nullptr);
}

TEST_F(Html, TagsReadAndWriteTheDocumentAsData) {
    open(R"(<script>var n = 1.5, nan = NaN, none = null, list = [1, {a: '語'}], text;
        function twice() { var local; alert(); return n + n; }</script>)");
    EXPECT_EQ(global(u"n"_s), 1.5);
    EXPECT_TRUE(std::isnan(global(u"nan"_s).toNumber()));
    EXPECT_EQ(global(u"none"_s), nullptr);
    EXPECT_EQ(global(u"text"_s), Value());
    EXPECT_EQ(stringifyJson(global(u"list"_s)), uR"([1,{"a":"語"}])");
    EXPECT_EQ(global(u"twice"_s, true), 3);

    const QString hostile = u"\"']); n = 9; //\\\n\u2028%1</script>"_s;
    call(u"set_html"_s, {{u"var_name", u"text"}, {u"text", hostile}});
    EXPECT_EQ(global(u"text"_s), hostile);
    call(u"exist_html"_s, {{u"id", hostile}});
    EXPECT_EQ(game.value(u"const.kv.exist_html"_s), false);
    EXPECT_EQ(global(u"n"_s), 1.5);

    call(u"set_html"_s, {{u"id", u"inner"}, {u"text", u"<b id=new>太字</b>"}});
    call(u"exist_html"_s, {{u"id", u"new"}});
    EXPECT_EQ(game.value(u"const.kv.exist_html"_s), true);
    call(u"let_html"_s, {{u"id", u"new"}});
    EXPECT_EQ(game.value(u"const.kv.html.new"_s), u"太字");

    EXPECT_TRUE(call(u"let_html"_s, {{u"var_name", u"local"}}).contains(u"【local】が未設定"));
    EXPECT_EQ(call(u"set_html"_s, {{u"var_name", u"n"}, {u"text", u""}}),
              u"[set_html] textは必須です");
    EXPECT_EQ(call(u"let_html"_s, {}), u"[let_html] var_name または idが必須です");
    EXPECT_EQ(call(u"let_html"_s, {{u"id", u"x"}}),
              u"[let_html] HTMLに要素{id=x】が見つかりません");
}

TEST_F(Html, NothingElseRunsWhileATagWaitsAndAHungPageIsAnError) {
    open("<script>var n = 1; function hang() { for (;;); }</script>");
    bool ran = false;
    const QObject context;
    QTimer::singleShot(0, &context, [&] { ran = true; });
    QTimer::singleShot(1, &context, [&] { ran = true; });
    EXPECT_TRUE(call(u"let_html"_s, {{u"var_name", u"hang"}, {u"function", true}})
                    .endsWith(u"page.html】が応答しません"));
    EXPECT_FALSE(ran);

    // A tag that follows [lay] at once waits for the load.
    call(u"lay"_s, {{u"layer", u"h"}, {u"url", u"page"}});
    EXPECT_EQ(global(u"n"_s), 1);
    EXPECT_FALSE(ran);
}

TEST_F(Html, WiredClicksAndRightClicksReachTheScript) {
    open({}, u"onclick=square label=*clicked global=true arg=7"_s,
         uR"([event key=rightclick label=*right global=true][s]
*clicked
[trace text=&const.kv.eventArg.html.id][trace text=&const.kv.eventArg][s]
*right
[trace text=right])"_s);
    global(u"name"_s); // by when the elements are wired
    window.click({10, 10});
    EXPECT_EQ(nextTraces(), u"inner 7");
    EXPECT_TRUE(game.value(u"const.kv.eventArg.html.location"_s).toString().endsWith(u"page.html"));
    window.click({10, 30}, MouseButton::Right);
    EXPECT_EQ(nextTraces(), u"right");
}

// Each press is judged by what lies under it, whatever the pointer was over a moment before: it
// comes here with its move, and the page has not yet seen the pointer arrive or leave.
TEST_F(Html, APressReachesTheGameUnlessAWiredElementLiesUnderIt) {
    open(R"(<button id=plain style="position:absolute;top:120px;width:80px;height:40px">a</button>
        <button id=edge style="position:absolute;top:0;left:220px;width:80px;height:100px">b</button>)",
         u"width=300 height=200 onclick=edge label=*wired global=true"_s,
         uR"([event key=click label=*game global=true][s]
*wired
[trace text=wired][s]
*game
[trace text=game][s])"_s);
    global(u"name"_s); // by when the elements are wired
    const auto heard = [&](const QString& last) {
        QString traces;
        until([&] { return (traces += game.traces()).endsWith(last); });
        game.host.frames(3);
        return traces + game.traces();
    };
    window.click({299.5, 50});
    EXPECT_EQ(heard(u"wired"_s), u"wired");

    window.moveTo({290, 60});
    runUntil([] { return false; }, 300); // for the page to see the pointer rest there
    window.moveTo({310, 60});
    for (int press = 0; press < 2; ++press) {
        window.click({40, 140});
        EXPECT_EQ(heard(u"game"_s), u"game");
    }
    window.click({230, 60});
    EXPECT_EQ(heard(u"wired"_s), u"wired");
}

TEST_F(Html, TakesTheWheelAndKeepsWhatIsTypedFromTheGame) {
    open(R"(<input id=box style="height:30px"><div style="height:2000px"></div>
        <script>function typed() { return box.value; }</script>)",
         {}, u"[event key=a label=*key][s]\n*key\n[trace text=key]"_s);
    window.click({20, 55});
    ASSERT_TRUE(until([&] { return window.inputMethodCaret.has_value(); }));
    for (const unsigned key : {unsigned('A'), unsigned('B'), unsigned(keys::backspace)})
        window.key(key);
    // The page marks the part being converted as the input method does: here, in its colour.
    const CompositionFormat converting{.start = 0,
                                       .length = 2,
                                       .underline = CompositionFormat::Line::Solid,
                                       .lineColor = QColor(kGreen)};
    window.listener->textComposed({}, u"かな"_s, 2, {converting});
    EXPECT_TRUE(until([&] {
        const QImage box = window.picture().copy(0, 40, 200, 30);
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                if (box.pixel(x, y) == kGreen)
                    return true;
        return false;
    }));
    window.listener->textComposed(u"仮名"_s, {}, 0, {});
    EXPECT_TRUE(until([&] { return global(u"typed"_s, true) == u"a仮名"; }));
    EXPECT_EQ(game.traces(), QString());

    window.click({250, 150});
    ASSERT_TRUE(until([&] { return !window.inputMethodCaret; }));
    window.key('A');
    EXPECT_EQ(nextTraces(), u"key");
    window.wheel(-3, {250, 150});
    EXPECT_TRUE(until([&] { return global(u"scrollY"_s).toNumber() > 0; }));
}

// A box, and a button that notes what the box held when it was clicked. The page notes too whether
// the box was still composing when the button was pressed or the box was left.
const QByteArray kForm =
    R"(<input id=box style="position:absolute;top:40px;width:300px;height:30px">
    <button id=go style="position:absolute;top:100px;width:80px;height:30px"
        onmousedown="pressedComposing = composing" onclick="saw = box.value">go</button>
    <script>var saw, composing = false, pressedComposing, leftComposing;
    function typed() { return box.value; }
    box.addEventListener('compositionstart', () => composing = true);
    box.addEventListener('compositionend', () => composing = false);
    box.addEventListener('blur', () => leftComposing = composing);</script>)";

// The page's engine commits a composition itself on a press, through the input method, and one
// that answers the reset which comes with that by committing again had the page take it twice.
TEST_F(Html, APressOnThePageTakesTheCompositionOnceAndTheInputMethodForgetsIt) {
    open(kForm);
    window.click({20, 55});
    ASSERT_TRUE(until([&] { return window.inputMethodCaret.has_value(); }));
    window.listener->textComposed({}, u"さくら"_s, 3, {});
    window.click({20, 115});
    EXPECT_TRUE(until([&] { return global(u"saw"_s) == u"さくら"; }));
    EXPECT_EQ(global(u"typed"_s, true), u"さくら");
    EXPECT_EQ(global(u"pressedComposing"_s), false);
    EXPECT_EQ(window.compositionsDropped, 1);
}

TEST_F(Html, WhatIsBeingComposedIsKeptWhenTheKeysGoElsewhere) {
    open(kForm, u"width=400 height=200"_s);
    window.click({290, 55});
    ASSERT_TRUE(until([&] { return window.inputMethodCaret.has_value(); }));
    window.listener->textComposed({}, u"やま"_s, 2, {});
    window.click({500, 400});
    ASSERT_TRUE(until([&] { return !window.inputMethodCaret; }));
    EXPECT_EQ(window.compositionsDropped, 1);
    EXPECT_EQ(global(u"leftComposing"_s), false);
    window.click({250, 60}); // far enough from the first click not to make a double one
    ASSERT_TRUE(until([&] { return window.inputMethodCaret.has_value(); }));
    window.listener->textComposed({}, u"か"_s, 1, {});
    window.listener->textComposed(u"か"_s, {}, 0, {});
    EXPECT_TRUE(until([&] { return global(u"typed"_s, true) == u"やまか"; }));

    // Another window takes the keys, and the input method forgets what it was composing.
    window.compose({}, u"わたし"_s, 3);
    window.leave();
    window.comeBack();
    EXPECT_EQ(window.compositionsDropped, 2);
    window.compose({}, u"は"_s, 1);
    window.compose(u"は"_s, {}, 0);
    EXPECT_TRUE(until([&] { return global(u"typed"_s, true) == u"やまかわたしは"; }));
}

// As a page in a browser whose window has lost the keys: the box keeps what it holds and stays the
// page's active element, but shows neither its ring nor its caret, which would have the player go
// on typing into it in vain, until it is clicked again.
// A page whose composition the layer cut short, by a press on the page or beside it, and whose box
// was then clicked or sent any input-method event, leaves Qt WebEngine drawing no caret in any
// later page of the same process, though the ring still shows, whether or not the box held the keys
// when the page went. The player, led so under a real input method, draws the caret in the next
// page. This case therefore runs in a process of its own, so that the others may run in any order.
TEST_F(Html, ABoxLeftForTheGameShowsNoCaretUntilItIsClickedAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            leaveABoxForTheGame();
            std::fflush(nullptr);
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

void Html::leaveABoxForTheGame() {
    // The caret does not blink, so that it shows for as long as the box takes the keys.
    QStyleHints& hints = *QGuiApplication::styleHints();
    const int flashTime = hints.cursorFlashTime();
    hints.setCursorFlashTime(0);
    const auto restore = qScopeGuard([&] { hints.setCursorFlashTime(flashTime); });
    // The game's own window holds the keyboard, as it does for the player.
    QWindow gameWindow;
    gameWindow.show();
    gameWindow.requestActivate();
    ASSERT_TRUE(until([&] { return QGuiApplication::focusWindow() == &gameWindow; }));

    open(kForm + "<script>function active() { return document.activeElement.id; }</script>",
         u"width=400 height=200"_s);
    window.click({20, 55});
    for (const unsigned key : {unsigned('A'), unsigned('B'), unsigned('C')})
        window.key(key);
    ASSERT_TRUE(until([&] { return global(u"typed"_s, true) == u"abc"; }));
    ASSERT_TRUE(until([&] { return window.inputMethodCaret->left() > 25; }));
    const QRect caret = window.inputMethodCaret->toAlignedRect().adjusted(0, 3, 0, -3);
    // Of the caret, the dark pixels; of the box's top edge, those of the ring's orange.
    const auto seen = [&] {
        const QImage picture = window.picture();
        int dark = 0, ring = 0;
        for (int y = caret.top(); y <= caret.bottom(); ++y)
            dark += qGray(picture.pixel(caret.left(), y)) < 100;
        for (int x = 0; x < 300; ++x)
            if (const QColor pixel = picture.pixelColor(x, 40); pixel.red() > pixel.blue() + 100)
                ++ring;
        return std::pair(dark > caret.height() / 2, ring > 200);
    };
    EXPECT_TRUE(until([&] { return seen() == std::pair(true, true); }));

    window.click({500, 400});
    EXPECT_TRUE(until([&] { return seen() == std::pair(false, false); }));
    EXPECT_EQ(global(u"active"_s, true), u"box");

    window.click({250, 60});
    EXPECT_TRUE(until([&] { return seen() == std::pair(true, true); }));
    window.key('D');
    EXPECT_TRUE(until([&] { return global(u"typed"_s, true) == u"abcd"; }));
}

// The page draws no background under the part being converted, so a line of its colour marks it,
// and the caret told to the input method stands at that part, on a line of its own.
TEST_F(Html, MarksThePartBeingConvertedAndTellsTheInputMethodWhereItIs) {
    open(kForm);
    window.click({20, 55});
    ASSERT_TRUE(until([&] { return window.inputMethodCaret.has_value(); }));
    const QRectF idle = *window.inputMethodCaret;
    const auto line = [](const QRectF& box) { return std::pair(box.top(), box.height()); };
    using Line = CompositionFormat::Line;
    window.compositionReports = 0;
    window.listener->textComposed(
        {}, u"私の名前は"_s, 2,
        {{0, 2, Line::Solid}, {2, 3, Line::Dashed, {}, Qt::black, QColor(209, 234, 255)}});
    EXPECT_GT(window.compositionReports, 0);
    ASSERT_TRUE(until([&] { return window.inputMethodCaret->left() > idle.left() + 20; }));
    EXPECT_NE(line(*window.inputMethodCaret), line(idle));

    const auto blueFrom = [&] {
        const QImage box = window.picture().copy(0, 40, 320, 40);
        std::optional<int> left;
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                if (const QColor pixel = box.pixelColor(x, y);
                    pixel.blue() > pixel.red() + 100 && pixel.blue() > pixel.green() + 50)
                    left = std::min(left.value_or(x), x);
        return left;
    };
    EXPECT_TRUE(until([&] { return blueFrom().has_value(); }));
    EXPECT_GE(blueFrom(), window.inputMethodCaret->left() - 1);
}

TEST_F(Html, ErrorsOfTheDocumentAreOnlyTracedButAMissingWiredElementIsReported) {
    game.addFile(u"page.html"_s,
                 kHead + "<script>function bad() {\nthrow Error('oh'); }\nbad();</script>");
    play(u"[lay layer=h url=page][s]"_s);
    ASSERT_TRUE(until([&] { return !errors().empty(); }));
    EXPECT_EQ(errors(), "{E} [lay] HTMLLayerで例外：Error: oh");
    EXPECT_THAT(game.host.logged, testing::IsSupersetOf({u"{D}   line:4"_s, u"{D}   func:bad"_s}));

    call(u"lay"_s, {{u"layer", u"h"}, {u"url", u"page"}, {u"onclick", u"square,nowhere"}});
    EXPECT_TRUE(until([&] { return game.errors().contains(u"存在しない要素【nowhere】"); }));
}

TEST_F(Html, WhatAPageSaysCannotPassForTheEnginesOwnLines) {
    game.addFile(u"page.html"_s, kHead + R"js(<script>function bad() {
        throw Error("x\n{I} (fn:main line:3) FORGED\r\x1b[2K\u202e\n    at evil (http://a/b.js:9:9)");
        }
        bad();</script>)js");
    play(u"[lay layer=h url=page][s]"_s);
    ASSERT_TRUE(until([&] { return game.host.logged.join(u'\n').contains(u"func:bad"); }));
    EXPECT_EQ(errors(), "{E} [lay] HTMLLayerで例外：Error: x");
    const QStringList lines = game.host.logged.join(u'\n').split(u'\n');
    EXPECT_THAT(lines,
                testing::IsSupersetOf({u"{+} {I} (fn:main line:3) FORGED\\x0D\\x1B[2K\\u202E"_s,
                                       u"{+}     at evil (http://a/b.js:9:9)"_s, u"{D}   line:4"_s,
                                       u"{D}   func:bad"_s}));
    EXPECT_THAT(lines, testing::Not(testing::Contains(u"{D}   func:evil"_s)));
    for (const QString& line : lines.filter(QRegularExpression(u"^\\{[IWEF]\\}"_s)))
        EXPECT_EQ(line, u"{E} [lay] HTMLLayerで例外：Error: x"_s);
}

TEST_F(Html, AClickGivesTheAddressAsThePageHoldsIt) {
    const QByteArray page = kHead + R"(<script>
        var hashes = ['a b', '50%', 'é'];
        square.onclick = () => { location.hash = hashes.shift(); };
        function here() { return location.href; }</script>)";
    game.addFile(u"ページ.html"_s, page);
    game.addFile(u"秘密.html_"_s, enciphered(game.host, page));
    for (const QString& url : {u"ページ"_s, u"秘密"_s}) {
        play(uR"([lay layer=h url=%1 visible=true onclick=square label=*clicked global=true][s]
*clicked
[trace text=clicked][s])"_s.arg(url));
        ASSERT_TRUE(shows(5, 5, kBlue)) << errors();
        global(u"hashes"_s); // by when the elements are wired
        for (const char* hash : {"#a%20b", "#50%", "#%C3%A9"}) {
            window.click({10, 10});
            ASSERT_EQ(nextTraces(), u"clicked");
            const QString location = game.value(u"const.kv.eventArg.html.location"_s).toString();
            EXPECT_TRUE(location.endsWith(QString::fromLatin1(hash))) << location.toStdString();
            if (url == u"ページ")
                EXPECT_EQ(location, global(u"here"_s, true));
            else
                EXPECT_TRUE(location.startsWith(u"file:///"_s)) << location.toStdString();
        }
    }
}

const QByteArray kWithFiles =
    kHead + "<link rel=stylesheet href=look.css><img src='絵.png' style='display:block'>";
const QByteArray kLook = "html { background: red }";

TEST_F(Html, AnEncipheredPageOfAnySizeFindsItsFiles) {
    game.addFile(u"秘密.html_"_s, enciphered(game.host, kWithFiles + QByteArray(3'000'000, ' ')));
    game.addFile(u"look.css"_s, kLook);
    game.addPicture(u"絵"_s, {20, 20}, kGreen);
    play(u"[lay layer=h url=秘密 visible=true][s]"_s);
    EXPECT_TRUE(shows(5, 45, kGreen)) << errors();
    EXPECT_TRUE(shows(200, 200, kRed));
}

TEST_F(Html, APackedPageFindsItsFilesInThePack) {
    game.host.addFile(
        u"pack.kvbc"_s,
        makePack(game.host, R"(<config><save_ns name="test"/><first_script fn="main"/></config>)",
                 {{u"main.kv"_s, "[add_lay layer=h class=htm][lay layer=h url=p visible=true][s]"},
                  {u"p.html"_s, kWithFiles},
                  {u"look.css"_s, kLook},
                  {u"絵.png"_s, plainPicture({20, 20}, kGreen)}}));
    game.start();
    ASSERT_EQ(errors(), "");
    EXPECT_TRUE(shows(5, 45, kGreen));
    EXPECT_TRUE(shows(200, 200, kRed));
}

TEST_F(Html, APageFromTheWebReachesNoLocalFile) {
    const QByteArray secret = game.host.addFile(u"secret.js"_s, "var leaked = true;").toUtf8();
    const QByteArray thief = kHead + "<script>var leaked = false;</script><script src='file://" +
                             secret + "'></script><script src='game://file" + secret +
                             "'></script>";
    WebServer server;
    server.files["/a.html"] = thief;
    game.host.web[server.address() + u"/b.html_"_s] = enciphered(game.host, thief);
    game.addFile(u"c.html_"_s, enciphered(game.host, "<meta http-equiv=refresh content='0;url=" +
                                                         server.address().toUtf8() + "/a.html'>"));
    for (const QString& url : {QString(server.address() + u"/a.html"_s),
                               QString(server.address() + u"/b.html_"_s), u"c"_s}) {
        play(u"[lay layer=h url=%1 visible=true][s]"_s.arg(url));
        ASSERT_TRUE(shows(5, 5, kBlue)) << errors();
        EXPECT_EQ(global(u"leaked"_s), false) << url.toStdString();
    }
}

TEST_F(Html, ALocalPageReadsAnyFileThatThePlayersUserCan) {
    const QTemporaryDir elsewhere;
    const QString secret = elsewhere.filePath(u"secret.js"_s);
    replaceFile(secret, "var leaked = true;");
    const QByteArray reader = kHead + "<script>var leaked = false;</script><script src='" +
                              secret.toUtf8() + "'></script>";
    game.addFile(u"loose.html"_s, reader);
    game.addFile(u"enciphered.html_"_s, enciphered(game.host, reader));
    for (const QString& url : {u"loose"_s, u"enciphered"_s}) {
        play(u"[lay layer=h url=%1 visible=true][s]"_s.arg(url));
        ASSERT_TRUE(shows(5, 5, kBlue)) << errors();
        EXPECT_EQ(global(u"leaked"_s), true) << url.toStdString();
    }
}

TEST_F(Html, WhatCannotBeDoneIsAScriptError) {
    game.addFile(u"page.html"_s, kHead);
    game.host.htmlBackEnd = u"absent.so"_s;
    const std::pair<QString, const char*> cases[] = {
        {u"[lay layer=h width=5]"_s, "[lay] HTMLが読み込まれていません"},
        {u"[exist_html id=a]"_s, "[exist_html] HTMLが読み込まれていません"},
        {u"[add_lay layer=g class=grp][let_html layer=g]"_s, "gはHTMLLayerではありません"},
        {u"[lay layer=h url=page]"_s, "HTML表示用のライブラリを読み込めません"}};
    for (const auto& [script, message] : cases) {
        play(script);
        EXPECT_THAT(errors(), HasSubstr(message));
    }
    game.host.system.hasHtmlView = false;
    play({});
    EXPECT_THAT(errors(), HasSubstr("class【htm】が使えない環境です"));
}

} // namespace
} // namespace kv
