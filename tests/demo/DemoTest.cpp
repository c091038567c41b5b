#include "demo/Demo.h"

#include "support/Printers.h"

#include <gmock/gmock.h>

namespace kv {
namespace {

using Place = DemoReader::Place;

// More than the demo has pages, menus and questions together.
constexpr int kMostSteps = 600;

const QString kChapter = u"save:chapter"_s;

TEST(Demo, PlaysToItsEndLooseAndPackedSavingAndLoadingOnTheWay) {
    for (const Shipped shipped : {Shipped::Loose, Shipped::Packed}) {
        SCOPED_TRACE(shipped == Shipped::Loose ? "loose" : "packed");
        Game game;
        layDemo(game, shipped);
        game.start();
        DemoReader reader(game);
        std::set<Place> seen;
        const auto readUntil = [&](const std::function<bool()>& done) {
            for (int step = 0; step < kMostSteps && !done(); ++step) {
                reader.moveOn();
                seen.insert(reader.place());
            }
            return done();
        };
        const auto inChapter = [&](const char16_t* chapter) {
            return [&game, chapter] { return game.value(kChapter).toString().startsWith(chapter); };
        };

        const auto at = [&](Place place) {
            return [&reader, place] { return reader.place() == place; };
        };

        ASSERT_TRUE(readUntil(at(Place::Title))) << reader.where();
        ASSERT_TRUE(readUntil(inChapter(u"二"))) << reader.where();
        reader.save(1);
        EXPECT_EQ(reader.place(), Place::Reading);
        ASSERT_TRUE(readUntil(inChapter(u"四"))) << reader.where();
        reader.load(1);
        EXPECT_TRUE(inChapter(u"二")()) << game.value(kChapter).toString().toStdString();

        ASSERT_TRUE(readUntil(at(Place::TheEnd))) << reader.where();
        ASSERT_TRUE(readUntil(at(Place::Title))) << reader.where();
        EXPECT_THAT(seen, testing::IsSupersetOf(
                              {Place::Name, Place::Choice, Place::Receipt, Place::TheEnd}));
        EXPECT_EQ(game.errors(), u""_s);
    }
}

} // namespace
} // namespace kv
