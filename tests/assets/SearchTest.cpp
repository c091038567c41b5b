/*
 * Checks the way from a configuration to a resolved path: the settings are parsed, their folders
 * are listed, and names are looked up by extension and variant. The first tests call the parser
 * and name functions directly; the rest go through the fixture's gateway. Expected values are
 * often fragments of a path or of a message, because find returns whichever of the two a lookup
 * produced.
 */
#include "GatewayFixture.h"
#include "assets/ToNFC.h"

namespace kv {
namespace {

using Search = GatewayFixture;

TEST(Config, HasDefaultsAndNamesWhatIsWrong) {
    // The text opens with a byte order mark, which must not count as content.
    const Config config = Config::parse(
        "\xEF\xBB\xBF<x><window width='800'/><init bg_color='0x102030'/><log max_len='many'/>"
        "<debug monitor='True' init_time='true'/><search><path dir='a'/><path dir='b'/></search></x>",
        {});
    EXPECT_EQ(config.width, 800);
    // No height is given, so the default stands; the unreadable max_len likewise falls back to
    // 1024.
    EXPECT_EQ(config.height, 768);
    EXPECT_EQ(config.bgColor, 0x102030u);
    EXPECT_EQ(config.maxLogLen, 1024);
    // Only the lower-case word switches a flag on: True is not true.
    EXPECT_TRUE(!config.debugMonitor && config.debugInitTime);
    EXPECT_EQ(config.searchDirs, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(config.pathFile, u"path.txt"_s);

    // Other settings are strict, and their messages quote the offending value, or the line for
    // broken markup. The two bytes in the second case are not valid UTF-8.
    const std::pair<const char*, const char16_t*> bad[] = {
        {"<x>\n<a></x>", u"2行目"},
        {"<x>\x82\xA0</x>", u"UTF-8"},
        {"<x><window width='wide'/></x>", u"wide"},
        // A stage that would never move.
        {"<x><window framerate='0'/></x>",
         u"window の framerate【0】は0より大きい数値にして下さい"},
        {"<x><window framerate='-3'/></x>",
         u"window の framerate【-3】は0より大きい数値にして下さい"}};
    for (const auto& [xml, reason] : bad)
        EXPECT_THAT(failureOf([xml = xml] { Config::parse(xml, u"app:/c.kvprj"_s); }),
                    AllOf(Mentions(u"app:/c.kvprj"), Mentions(reason)));
}

TEST(Config, IsReadInOnePassHoweverDeepItNests) {
    // Deep enough to exhaust the stack of a parser that calls itself for each level.
    constexpr qsizetype kDepth = 100'000;
    const QByteArray deep =
        QByteArray("<a>").repeated(kDepth) + QByteArray("</a>").repeated(kDepth);
    // Only the first element of a name counts, and only where the file says it stands.
    const Config config = Config::parse(
        "<x><deep>" + deep +
            "<window width='9'/></deep><window width='800'/><window width='7'/>"
            "<search><deep><path dir='no'/></deep><path dir='a'/></search><search><path dir='b'/>"
            "</search><first_script fn='main'/></x>",
        {});
    // The 9 stands one level too deep and the 7 comes second, which leaves 800.
    EXPECT_EQ(config.width, 800);
    EXPECT_EQ(config.searchDirs, QStringList{u"a"_s});
    EXPECT_EQ(config.firstScript, u"main"_s);
    // An opening tag takes 3 bytes, so this prefix holds all of the opening tags and no closing
    // one. The error then falls on the line after the break.
    EXPECT_THAT(failureOf([&] { Config::parse("<x>\n" + deep.first(kDepth * 3) + "</x>", {}); }),
                Mentions(u"2行目"));
}

TEST(Names, AreSplitAndComposed) {
    // The name runs from the last slash or space to the first dot after it, and the rest is the
    // extension: x.y/a.b.png gives a and b.png. With nothing after the dot, both come back empty.
    const QString cases[][3] = {{u"x.y/a.b.png"_s, u"a"_s, u"b.png"_s},
                                {u"pack:/絵"_s, u"絵"_s, {}},
                                {u"my file.kv"_s, u"file"_s, u"kv"_s},
                                {u"a."_s, {}, {}}};
    for (const auto& [path, fn, ext] : cases)
        EXPECT_EQ(std::pair(getFn(path), getExt(path)), std::pair(fn, ext));
    // The first mark has no letter before it and stays. う and ハ merge with theirs, while ワ and か
    // keep the mark as a separate character.
    EXPECT_EQ(normalizeToNFC(u"\u3099う\u3099ハ\u309Aワ\u3099か\u309A"_s),
              u"\u3099ゔパワ\u3099か\u309A"_s);
}

TEST_F(Search, ResolvesNames) {
    // Chosen to collide or to be passed over: bg exists with two extensions, が is stored as two
    // characters, Thumbs.db must not be listed, and deep.png lies in a subfolder that is not
    // searched.
    for (const auto* name : {u"bg.png", u"bg.JPG", u"a.b.png", u"か\u3099.png", u"Thumbs.db",
                             u"sub/deep.png", u"one.png", u"one@@en.png", u"one@@fr.kv"})
        host.addFile(u"m/"_s + QString::fromUtf16(name), {});
    open();
    const struct {
        const char16_t* name;
        // A null list and an empty one differ: null sets no filter, while an empty one matches no
        // extension, and the messages show them as null and as blank.
        ExtList exts;
        // A part of the expected path or message. Paths under app: come back percent-encoded, in
        // the spelling that the disk has.
        const char16_t* result;
    } cases[] = {
        {u"bg", u"jpg|swf", u"app:/m/bg.JPG"},
        {u"bg", EXT_LOADER, u"【bg】が複数マッチします"},
        {u"bg", {}, u"サーチ対象拡張子群【null】で絞り込む"},
        {u"bg", u"", u"サーチ対象拡張子群【】にマッチするファイルが"},
        {u"bg.jpg", u"png", u"指定ファイルの拡張子【jpg】は"},
        {u"bg.PNG", {}, u"サーチパスに存在しない拡張子【PNG】"},
        {u"a.png", {}, u"app:/m/a.b.png"},
        {u"%E3%81%8C", EXT_LOADER, u"app:/m/%E3%81%8B%E3%82%99.png"},
        {u"100%", {}, u"URLエスケープが不正"},
        {u"Thumbs", {}, u"存在しないファイル"},
        {u"deep", {}, u"存在しないファイル"},
        {u"http://h/a%2Fb%20c", {}, u"http://h/a%2Fb c"},
        {u"https://h/one.png", {}, u"app:/m/one.png"},
        {u"", {}, u"fnが空です"},
    };
    for (const auto& [name, exts, result] : cases)
        EXPECT_THAT(find(QString::fromUtf16(name), exts), Mentions(result));
    // Compared whole, because Mentions would accept any longer path or message with one in it.
    EXPECT_EQ(find(u"one"_s, {}), u"one"_s);
    // Takes a regular expression and gives back names without their extension.
    EXPECT_EQ(gateway.searchTable().matchPath(u"^one"_s, u"kv"_s), QStringList{u"one@@fr"_s});

    // Set after open, so the tail has to take effect at lookup and not when the folders are
    // listed.
    facts.userFnTail = u"en"_s;
    EXPECT_EQ(find(u"one"_s), u"app:/m/one%40%40en.png"_s);
    // The fr variant exists only as a script, so a search for pictures falls back to the plain
    // file.
    facts.userFnTail = u"fr"_s;
    EXPECT_EQ(find(u"one"_s), u"app:/m/one.png"_s);
}

TEST_F(Search, FindsVariantsUnderAFolderWithADot) {
    // Both tails are on at once: a has only the @2x variant, b has none, and s has only the
    // language one.
    facts = {.isRetina = true, .retinaFnTail = u"@2x"_s, .userFnTail = u"en"_s};
    for (const auto* name : {u"a.png", u"a@2x.png", u"b.png"})
        host.addFile(u"v1.0/"_s + QString::fromUtf16(name), {});
    host.writeFile(host.folders().storage + u"/v1.0/s@@en.png"_s, {}, false);
    open("<c><search><path dir='v1.0'/></search></c>");
    // The dot in v1.0 must not be taken for the start of the extension when the tail is inserted;
    // @ is written as %40.
    EXPECT_EQ(find(u"a"_s), u"app:/v1.0/a%402x.png"_s);
    EXPECT_TRUE(gateway.searchTable().chkRetina(u"a.png"_s));
    EXPECT_FALSE(gateway.searchTable().chkRetina(u"b"_s));
    // A full path into storage gets its variant too, even though s.png itself does not exist.
    EXPECT_EQ(find(u"app-storage:/v1.0/s.png"_s), u"app-storage:/v1.0/s%40%40en.png"_s);
}

TEST_F(Search, RefusesBadFolders) {
    // The same name and extension in two searched folders is a conflict, which the first case
    // provokes by adding n to m.
    host.addFile(u"m/a.kv"_s, {});
    host.addFile(u"n/a.kv"_s, {});
    const std::pair<QByteArray, const char16_t*> cases[] = {
        {"n", u"【a】が重複"},
        {"none", u"存在しないパス【app:/none】"},
        {"n/a.kv", u"ディレクトリではありません"},
        {"app:/../storage", u"フォルダの外"}};
    for (const auto& [dir, message] : cases)
        EXPECT_THAT(failureOf([&, dir = dir] {
                        // The bad folder comes second, so the message shows that entries after a
                        // good one are examined as well.
                        open("<c><search><path dir='m'/><path dir='" + dir + "'/></search></c>");
                    }),
                    Mentions(message));
}

TEST_F(Search, AWebPageReadsThePathFile) {
    // Away from the desktop runtime a folder cannot be listed, so names come from path.txt
    // instead. The test sets this before loading any configuration and does not use open.
    facts.isAIR = false;
    host.system.page = QUrl(u"http://h/site/index.html?cur=g/"_s);
    host.web = {{u"http://h/site/g/c.kvprj"_s, "<c/>"},
                {u"http://h/site/g/path.txt"_s, R"({"main":{":cnt":1,"kv":"s/main.kv"}})"},
                {u"http://h/site/g/s/main.kv"_s, "[s]"}};
    gateway.setWorkPath(u"g/"_s);
    // A configuration that is not there is traced and its callback left out, without an exception.
    gateway.loadConfig(u"none.kvprj"_s, [] { FAIL(); });
    // path.txt is fetched through a group like any other file, so the names are known only after
    // the frames below have run.
    gateway.loadConfig(u"g/c.kvprj"_s, [&] {
        LoadMng group(gateway);
        gateway.loadPathFile(group);
        group.start();
    });
    host.frames();
    EXPECT_THAT(traced, ElementsAre(Mentions(u"IOErrorEvent fn=none.kvprj")));
    // path.txt lists main as s/main.kv, which is taken from the work path g/ and so read from
    // /site/g/s/main.kv.
    EXPECT_EQ(read(u"main"_s), "[s]");
    // Storage belongs to the desktop runtime, and a page gets a refusal that says so.
    EXPECT_THAT(find(u"app-storage:/a.png"_s), Mentions(u"使用不可"));
}

} // namespace
} // namespace kv
