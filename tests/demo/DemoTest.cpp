#include "demo/Demo.h"

#include "engine/Components.h"
#include "layers/GrpButton.h"
#include "layers/TxtLayer.h"
#include "runtime/loop/Keys.h"
#include "support/Media.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

namespace kv {
namespace {

using Place = DemoReader::Place;
using testing::ElementsAre;
using testing::IsEmpty;

const QString kChapter = u"save:chapter"_s;

std::function<bool()> inChapter(Game& game, const char16_t* chapter) {
    return [&game, chapter] { return game.value(kChapter).toString().startsWith(chapter); };
}

TxtLayer& page(Game& game, const QString& layer, Side side = Side::Fore) {
    return dynamic_cast<TxtLayer&>(game.components().trans->layers().find(layer)->page(side));
}

// The pictures of the buttons that can be pressed on a page, in their order.
QStringList buttons(TxtLayer& page) {
    QStringList pictures;
    for (const GrpButton* button : page.getButton())
        pictures += QFileInfo(button->dump()).baseName();
    return pictures;
}

// Where the keyboard focus is among the buttons of a page, or -1.
int focusAmong(Game& game, TxtLayer& page) {
    const auto all = page.getButton();
    const auto found = std::ranges::find(all, game.components().stage.focus());
    return found == all.end() ? -1 : int(found - all.begin());
}

TEST(Demo, PlaysToItsEndLooseAndPackedSavingAndLoadingOnTheWay) {
    for (const Shipped shipped : {Shipped::Loose, Shipped::Packed}) {
        SCOPED_TRACE(shipped == Shipped::Loose ? "loose" : "packed");
        Game game;
        layDemo(game, shipped);
        game.start();
        DemoReader reader(game);

        ASSERT_TRUE(reader.readUntil(Place::Title)) << reader.where();
        ASSERT_TRUE(reader.readUntil(inChapter(game, u"二"))) << reader.where();
        reader.save(1);
        EXPECT_EQ(reader.place(), Place::Reading);
        ASSERT_TRUE(reader.readUntil(inChapter(game, u"四"))) << reader.where();
        reader.load(1);
        EXPECT_TRUE(inChapter(game, u"二")()) << game.value(kChapter).toString().toStdString();

        ASSERT_TRUE(reader.readUntil(Place::TheEnd)) << reader.where();
        ASSERT_TRUE(reader.readUntil(Place::Title)) << reader.where();
        EXPECT_THAT(reader.seen(), testing::IsSupersetOf({Place::Name, Place::Choice,
                                                          Place::Receipt, Place::TheEnd}));
        EXPECT_EQ(game.errors(), u""_s);
    }
}

// A bookmark loaded from the title must not leave the title's buttons on a page that the story
// lays a picture on later.
TEST(Demo, LoadedFromTheTitleItEndsWithNoButtonLeft) {
    Game first;
    layDemo(first, Shipped::Loose, Page::Blank);
    first.start();
    DemoReader reader(first);
    ASSERT_TRUE(reader.readUntil(inChapter(first, u"二"))) << reader.where();
    reader.save(1);
    first.stop();

    Game game(&first);
    layDemo(game, Shipped::Loose, Page::Blank);
    game.start();
    DemoReader again(game);
    ASSERT_TRUE(again.readUntil(Place::Title)) << again.where();
    game.click(DemoReader::kContinue);
    game.click(DemoReader::slotAt(1));
    ASSERT_TRUE(inChapter(game, u"二")()) << again.where();
    ASSERT_TRUE(again.readUntil(Place::TheEnd)) << again.where();
    for (Pages* layer : game.components().trans->layers().all()) {
        for (const Side side : {Side::Fore, Side::Back}) {
            if (auto* text = dynamic_cast<TxtLayer*>(&layer->page(side))) {
                EXPECT_THAT(buttons(*text), IsEmpty()) << layer->name().toStdString();
            }
        }
    }
    EXPECT_EQ(game.errors(), u""_s);
}

// A new game of the demo, started, with an HTML view that shows nothing.
struct NewDemo : testing::Test {
    NewDemo() {
        layDemo(game, Shipped::Loose, Page::Blank);
        game.start();
    }

    Game game;
    DemoReader reader{game};
};

TEST_F(NewDemo, TabDownAndUpEachMoveTheFocusByOneButton) {
    const auto moves = [&](std::initializer_list<unsigned> keys) {
        std::vector<int> focus;
        for (const unsigned key : keys) {
            game.key(key);
            focus.push_back(focusAmong(game, page(game, u"choice"_s)));
        }
        return focus;
    };

    ASSERT_TRUE(reader.readUntil(Place::Title)) << reader.where();
    EXPECT_EQ(focusAmong(game, page(game, u"choice"_s)), 0);
    EXPECT_THAT(moves({keys::tab, keys::tab, keys::down, keys::up}), ElementsAre(1, 2, 3, 2));

    ASSERT_TRUE(reader.readUntil(Place::Choice)) << reader.where();
    game.host.window().moveTo({20, 20}); // a button under the pointer would hold the focus
    EXPECT_THAT(moves({keys::tab, keys::tab, keys::up, keys::down}), ElementsAre(0, 1, 0, 1));
}

// Load, Settings and Quit each open a menu over the title; back from it, the focus is where it was.
TEST_F(NewDemo, BackOnTheTitleTheButtonThatOpenedAMenuHasTheFocus) {
    ASSERT_TRUE(reader.readUntil(Place::Title)) << reader.where();
    TxtLayer& title = page(game, u"choice"_s);
    for (const int button : {1, 2, 3}) {
        game.key(keys::down);
        game.key(keys::enter);
        ASSERT_EQ(reader.place(), Place::Menu) << button;
        game.key(keys::escape);
        ASSERT_EQ(reader.place(), Place::Title) << button;
        EXPECT_EQ(focusAmong(game, title), button);
    }

    game.click(DemoReader::kContinue);
    // Off the buttons, for a button under the pointer takes the focus.
    game.host.window().moveTo({640, 100});
    game.key(keys::escape);
    EXPECT_EQ(focusAmong(game, title), 1);
    EXPECT_EQ(game.errors(), u""_s);
}

// Each arrow key changes the one setting that the pointer stands at, as the mouse does.
TEST_F(NewDemo, TheKeyboardReachesEachSettingOnItsOwn) {
    const QStringList settings = {
        u"sys:kv.tagCh.msecWait"_s,         u"sys:kv.tagCh.msecWait_Kidoku"_s,
        u"sys:kv.tagCh.doWait"_s,           u"sys:kv.tagCh.doWait_Kidoku"_s,
        u"sys:kv.auto.msecLineWait"_s,      u"sys:kv.auto.msecLineWait_Kidoku"_s,
        u"sys:kv.auto.msecPageWait"_s,      u"sys:kv.auto.msecPageWait_Kidoku"_s,
        u"sys:TextLayer.Back.Alpha"_s,      u"sys:flash.media.SoundMixer.soundTransform.volume"_s,
        u"sys:const.kv.sound.BGM.volume"_s, u"sys:const.kv.sound.SE.volume"_s,
        u"sys:const.kv.sound.SYS.volume"_s};
    ASSERT_TRUE(reader.readUntil(Place::Reading)) << reader.where();
    game.key('E');
    const auto values = [&] {
        std::vector<Value> all;
        for (const QString& setting : settings)
            all.push_back(game.value(setting));
        return all;
    };

    for (qsizetype pointed = 0; pointed < settings.size(); ++pointed) {
        SCOPED_TRACE(settings[pointed].toStdString());
        const std::vector<Value> before = values();
        game.key(keys::left);
        std::vector<Value> after = values();
        EXPECT_NE(after[pointed], before[pointed]);
        after[pointed] = before[pointed];
        EXPECT_EQ(after, before);
        game.key(keys::down);
    }
    EXPECT_EQ(game.value(u"sys:TextLayer.Back.Alpha"_s), Value(0.95));
    EXPECT_EQ(game.errors(), u""_s);
}

// The rails and the waves play in a buffer of their own, so that a sound effect does not cut them
// short, and still go with the SE setting, which is where a player looks for them.
TEST(Demo, TheRailsFollowTheSoundEffectsSetting) {
    Game game;
    game.host.heard.emplace();
    layDemo(game, Shipped::Loose, Page::Blank);
    game.start();
    DemoReader reader(game);
    ASSERT_TRUE(reader.readUntil(Place::Reading)) << reader.where();

    // The mixer's output over the 7.2 seconds of the loop, which sound the same from wherever they
    // start.
    const auto level = [&] {
        game.host.advance(7500);
        const std::vector<AudioFrame>& heard = *game.host.heard;
        return levelOf(std::span(heard).last(kSampleRate * 36 / 5));
    };
    const double full = level();
    ASSERT_GT(full, 0.01);

    // The knob of SE, turned right down by the mouse.
    game.key('E');
    const QPointF knob(732, 537);
    game.host.window().press(knob);
    game.host.window().moveTo(knob + QPointF(-100, 100));
    game.host.window().release(knob + QPointF(-100, 100));
    ASSERT_EQ(game.value(u"sys:const.kv.sound.SE.volume"_s), Value(0));
    game.key(keys::escape);
    EXPECT_LT(level(), 0.001);

    // And up again by the keys, which are heard at once.
    game.key('E');
    for (const unsigned key : {keys::up, keys::up})
        game.key(key);
    for (int step = 0; step < 20; ++step)
        game.key(keys::right);
    ASSERT_EQ(game.value(u"sys:const.kv.sound.SE.volume"_s), Value(1));
    EXPECT_NEAR(level(), full, full / 20);
    game.key(keys::escape);
    EXPECT_NEAR(level(), full, full / 20);
    EXPECT_EQ(game.errors(), u""_s);
}

// Keys are heard only while the script waits, and not while it builds a menu, which takes a frame
// for each layer laid. So a menu must not be seen before it waits: three quick presses of Up, a
// tenth of a second apart from the moment the settings screen shows, take the pointer three
// controls back, from the first to the knob of BGM.
TEST_F(NewDemo, EveryKeyOnTheSettingsScreenIsHeardFromTheMomentItShows) {
    ASSERT_TRUE(reader.readUntil(Place::Reading)) << reader.where();
    // The mean brightness of the carriage's middle windows, which the menu's veil darkens.
    const auto brightness = [&] {
        const QImage screen = game.host.window().picture();
        double sum = 0;
        for (int y = 100; y < 300; y += 4)
            for (int x = 480; x < 800; x += 4)
                sum += screen.pixelColor(x, y).lightnessF();
        return sum;
    };
    const double unveiled = brightness();

    game.host.window().key('E');
    ASSERT_TRUE(game.host.advanceUntil([&] { return brightness() < unveiled * 0.95; }, 1000));
    for (int press = 0; press < 3; ++press) {
        game.host.window().key(keys::up);
        game.host.advance(100);
    }
    EXPECT_EQ(game.value(u"control"_s), Value(10));
    EXPECT_EQ(game.errors(), u""_s);
}

TEST_F(NewDemo, TheBacklogGreysOlderAtTheOldestPageAndNewerAtTheNewest) {
    ASSERT_TRUE(reader.readUntil(inChapter(game, u"三"))) << reader.where();
    game.host.advanceUntil([&] { return reader.place() == Place::Reading; });

    game.key('B');
    TxtLayer& menu = page(game, u"menu"_s);
    EXPECT_THAT(buttons(menu), ElementsAre(u"entry_older", u"entry_back"));
    game.key(keys::up);
    EXPECT_THAT(buttons(menu), ElementsAre(u"entry_older", u"entry_newer", u"entry_back"));
    for (int page = 0; page < 20; ++page)
        game.key(keys::up);
    EXPECT_THAT(buttons(menu), ElementsAre(u"entry_newer", u"entry_back"));
    game.key(keys::escape);
    EXPECT_EQ(reader.place(), Place::Reading);
    EXPECT_EQ(game.errors(), u""_s);
}

TEST_F(NewDemo, QuittingFromTheTitleAsksFirst) {
    ASSERT_TRUE(reader.readUntil(Place::Title)) << reader.where();
    game.click(DemoReader::kQuit);
    EXPECT_EQ(reader.place(), Place::Menu);
    game.key(keys::escape);
    EXPECT_EQ(reader.place(), Place::Title);
    EXPECT_FALSE(game.host.hasQuit);

    game.click(DemoReader::kQuit);
    game.click(DemoReader::kMenuButton);
    EXPECT_TRUE(game.host.hasQuit);
}

// The sign is gold on a dark pill, in the top right corner, where no scene has that colour.
int skipSignPixels(Game& game) {
    const QImage screen = game.host.window().picture();
    int gold = 0;
    for (int y = 22; y < 52; ++y) {
        for (int x = 1080; x < 1250; ++x) {
            const QColor colour = screen.pixelColor(x, y);
            gold += colour.red() > 200 && colour.green() > 160 && colour.blue() < 150;
        }
    }
    return gold;
}

TEST_F(NewDemo, ASignShowsWhileSkippingAndOnlyThen) {
    ASSERT_TRUE(reader.readUntil(Place::Reading)) << reader.where();
    EXPECT_EQ(skipSignPixels(game), 0);

    game.host.window().key('K');
    game.host.frames(3);
    ASSERT_EQ(game.value(u"kv.skip.enabled"_s), Value(true));
    EXPECT_GT(skipSignPixels(game), 20);
    game.host.window().click({640, 300});
    game.host.advanceUntil([&] { return reader.place() == Place::Reading; });
    game.host.frames(2);
    EXPECT_EQ(game.value(u"kv.skip.enabled"_s), Value(false));
    EXPECT_EQ(skipSignPixels(game), 0);
}

} // namespace
} // namespace kv
