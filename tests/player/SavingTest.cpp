/*
 * Runs the built player as a process of its own, on a project written to its temporary home
 * folder, and judges it by what it prints. One test kills it again and again and compares the
 * numbers printed before and after each kill. The other serves a zip over HTTP and reads the
 * download states that the script traces.
 */
#include "core/Zip.h"
#include "desktop/WebServer.h"
#include "player/Player.h"

#include <QRegularExpression>

#include <random>

namespace kv {
namespace {

const QByteArray kConfig = R"(<config><save_ns name="kill"/><window width="64" height="64"/>
    <first_script fn="main"/><search><path dir="script"/></search></config>)";

// The last match wins, and -1 means there was none. The pattern asks for the line break too, so a
// number cut off by the kill does not count.
int lastNumber(const QByteArray& output, const QString& word) {
    int number = -1;
    for (const auto& match :
         QRegularExpression(word + u"(\\d+)\n"_s).globalMatch(QString::fromUtf8(output)))
        number = match.captured(1).toInt();
    return number;
}

TEST(Kill, NoSaveThatWasAcknowledgedIsEverLost) {
    Player player;
    player.write(u"config.kvprj"_s, kConfig);
    // The bookmark moves between the store and a file, which is where most could go wrong.
    player.write(u"script/main.kv"_s,
                 R"([load place=1 fn=main label=*found cond=sys:const.kv.bookmark.1]
*again
&save:n=save:n+1
[record_place]
[save place=1 cond=save:n%3==0][save place=1 path=app-storage:/save cond=save:n%3]
[trace text="&'saved' + save:n"][jump label=*again]
*found
[trace text="&'found' + save:n"][return]
)");
    // The fixed seed repeats the same delays from run to run, though not the exact moment at which
    // each kill lands.
    std::mt19937 random(7);
    int acknowledged = -1;
    for (int round = 0; round < 12; ++round) {
        player.start({player.path(u"config.kvprj"_s)});
        // At least one save must be acknowledged in this round, or the number taken below would be
        // -1.
        ASSERT_TRUE(player.says("saved"));
        QThread::usleep(random() % 30'000);
        player.process.kill();
        // The result is dropped: the call is here to wait for the end and to collect the output
        // still in the pipe.
        player.status();

        EXPECT_FALSE(player.output.contains("{E}")) << player.output.constData();
        if (round > 0) {
            // The script prints a number after saving it, so a kill between the two leaves the
            // store one ahead. After "saved7" the next round may find 7 or 8.
            EXPECT_GE(lastNumber(player.output, u"found"_s), acknowledged);
            EXPECT_LE(lastNumber(player.output, u"found"_s), acknowledged + 1);
        }
        acknowledged = lastNumber(player.output, u"saved"_s);
    }
}

TEST(Download, ComesFromARealServer) {
    ZipWriter zip;
    zip.add(u"dlc/note.txt"_s, "hello");
    WebServer server;
    server.files["/dlc.zip"] = zip.finish();
    Player player;
    player.write(u"config.kvprj"_s, kConfig);
    player.write(u"script/main.kv"_s, uR"([unzip url=%1/dlc.zip][unzip url=%1/none.zip]
[trace text=&const.kv.unzip.dlc.state+const.kv.unzip.dlc.mes+const.kv.unzip.none.state][close])"_s
                                          .arg(server.address())
                                          .toUtf8());
    player.start({player.path(u"config.kvprj"_s)});
    // The state and progress of the zip that is served, then the state of none.zip, which the
    // server does not have.
    EXPECT_TRUE(player.says("complete100.00 %err"));
    EXPECT_EQ(player.status(), 0);
}

} // namespace
} // namespace kv
