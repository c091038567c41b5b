/*
 * Attacks what a game is written in: whole scripts, expressions and message text. A script gets a
 * game to itself, since its tag handlers are replaced, while text goes to the shared one and an
 * expression needs only a set of variables. Each target pairs its seeds with an attack and
 * registers itself as it is constructed.
 */
#include "Fuzz.h"
#include "core/Files.h"
#include "engine/Components.h"
#include "runtime/loop/Keys.h"

#include <QDirIterator>

namespace kv {
namespace {

QByteArrayList scriptTests() {
    QByteArrayList scripts;
    // One test file can hold several scripts, parted by "; ---" at the end of a line, and each
    // becomes a seed.
    for (QDirIterator files(QString::fromUtf8(KESTOVAR_SOURCE_DIR "/tests/scripts"), {u"*.kv"_s},
                            QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();)
        for (const QString& script : decodeUtf8(readFile(files.next())).split(u"; ---\n"_s))
            scripts += script.toUtf8();
    return scripts;
}

void playScript(const QByteArray& input) {
    // A script may loop for ever, or open a window of a gigabyte, and be within its rights.
    constexpr int kMostTags = 300;
    const auto game = startStand(u"[waitclick][jump fn=input]"_s);
    TagTable& hTag = game->components().hTag;
    int tags = 0;
    // Every tag is wrapped, so that from the 301st call on they raise instead of running. [title]
    // is not counted, and [window] returns false without reaching its own handler.
    for (const QString& name : hTag.names()) {
        hTag.set(name, [&tags, name, handler = hTag.handler(name)](Table& hArg) {
            if (name != u"title" && ++tags > kMostTags)
                throw Raised(u"enough"_s);
            return name != u"window" && handler(hArg);
        });
    }
    // The game waits at [waitclick], so the input can still be added before the first click jumps
    // to it.
    game->addFile(u"input.kv"_s, input);
    game->addPicture(u"red"_s, {8, 8}, Qt::red);
    for (const QString& module : {u"plgDoduziz"_s, u"plgASFilter"_s, u"plgHistory"_s, u"plgTxtIn"_s,
                                  u"plgConfig"_s, u"_notice"_s})
        game->addModule(module);
    game->components().gateway.setSearchPath();
    for (int round = 0; round < 3; ++round) {
        game->host.window().click({4, 4});
        game->host.frames(8);
        game->host.window().key(keys::enter);
    }
    game->stop();
}

const FuzzTarget script("script", scriptTests, playScript);

const FuzzTarget expression(
    "expression",
    [] {
        return QByteArrayList{"1+2*(x-3)/4%5¥6", "a[x]['k'].b ? '$x #{s}' : !~-typeof void 0",
                              "0xFF<<2>>>1|s@str&1^2, sys:n>=1.5 && s!==null || true==false"};
    },
    [](const QByteArray& input) {
        // These suit the seeds: with x = 3, a[x]['k'].b leads to a.3.k.b, and s holds text that
        // itself looks like an embedded expression.
        Scopes scopes{.tmp = {{u"x", 3}, {u"s", u"#{x}"}, {u"a.3.k.b", List{{1, u"2"}}}}};
        Expression(QString::fromUtf8(input)).evaluate(Variables(scopes));
    });

const FuzzTarget text(
    "text",
    [] {
        return QByteArrayList{
            "「漢字《かん じ》、｜強調《*》𠮷……。abc｜語《even｜ご》\n",
            "｜　《lay｜blockProgression=\"rl\" lineHeight=\"150%\" paddingTop=\"2\" textAlign=\"center\"》｜　《tcy｜12｜ルビ》",
            "｜　《link｜{\"label\":\"*a\",\"hint\":\"h\",\"b_color\":255}》字｜　《endlink｜》",
            "｜　《span｜fontSize=\"9\" trackingLeft=\"1\" baselineShift=\"2\" textDecoration=\"underline\"》a"
            "｜　《grp｜id｜{\"pic\":\"dot\",\"width\":4,\"r\":\"点\"}》｜　《del｜id》"};
    },
    [](const QByteArray& input) {
        Game& game = sharedStand();
        const QString text = QString::fromUtf8(input);
        game.components().hTag.call(
            u"lay", {{u"layer", u"mes"}, {u"layout", uR"(fontSize="12" blockProgression="tb")"}});
        // An input of odd length gives wait=1, and one of even length wait=0.
        game.components().hTag.call(u"ch", {{u"text", text}, {u"wait", input.size() % 2}});
        game.host.window().moveTo({4, 4});
        game.host.frames(2);
    });

} // namespace
} // namespace kv
