#include "demo/Demo.h"

#include "support/Printers.h"

#include <gmock/gmock.h>

namespace kv {
namespace {

using Place = DemoReader::Place;

const QString kChapter = u"save:chapter"_s;

TEST(Demo, PlaysToItsEndLooseAndPackedSavingAndLoadingOnTheWay) {
    for (const Shipped shipped : {Shipped::Loose, Shipped::Packed}) {
        SCOPED_TRACE(shipped == Shipped::Loose ? "loose" : "packed");
        Game game;
        layDemo(game, shipped);
        game.start();
        DemoReader reader(game);
        const auto inChapter = [&](const char16_t* chapter) {
            return [&game, chapter] { return game.value(kChapter).toString().startsWith(chapter); };
        };

        ASSERT_TRUE(reader.readUntil(Place::Title)) << reader.where();
        ASSERT_TRUE(reader.readUntil(inChapter(u"二"))) << reader.where();
        reader.save(1);
        EXPECT_EQ(reader.place(), Place::Reading);
        ASSERT_TRUE(reader.readUntil(inChapter(u"四"))) << reader.where();
        reader.load(1);
        EXPECT_TRUE(inChapter(u"二")()) << game.value(kChapter).toString().toStdString();

        ASSERT_TRUE(reader.readUntil(Place::TheEnd)) << reader.where();
        ASSERT_TRUE(reader.readUntil(Place::Title)) << reader.where();
        EXPECT_THAT(reader.seen(), testing::IsSupersetOf({Place::Name, Place::Choice,
                                                          Place::Receipt, Place::TheEnd}));
        EXPECT_EQ(game.errors(), u""_s);
    }
}

} // namespace
} // namespace kv
