/*
 * Follows files from their name to decoded bytes or pictures, and through saving and reading back.
 * Most tests fill the test host, load a configuration, ask a LoadMng for something and then run
 * frames, since results and failures show up only as the host advances. What went wrong is read
 * from the host's log and the fixture's traced list, or caught as an exception where the request
 * itself refuses.
 */
#include "GatewayFixture.h"
#include "core/Files.h"
#include "runtime/display/Bitmap.h"

namespace kv {
namespace {

using Load = GatewayFixture;

// Casting to references makes a missing or foreign content throw, so a test fails instead of
// reading a wrong object.
const QImage& imageOf(const DisplayObjectPtr& loader) {
    return dynamic_cast<Bitmap&>(*dynamic_cast<Loader&>(*loader).content()).image();
}

// Runs one step as a pseudo thread, which gives the step a current thread to join and continue.
// The step is stored before the constructor's body calls start, so run finds it in place.
struct Waiter : PseudoThread {
    Waiter(FrameLoop& loop, Step first) : PseudoThread(loop), first(std::move(first)) { start(); }
    void run() override { first(); }

    Step first;
};

TEST(Cipher, KeepsItsKeyStream) {
    // Zero bytes come out of an exclusive-or cipher as the bare key stream.
    const QByteArray stream = CriptRC4(u"Key").cript(QByteArray(4096, 0));
    EXPECT_EQ(stream.left(4), QByteArray::fromHex("eb9f7781"));
    // By here the flawed exchange has set it apart from RC4.
    EXPECT_EQ(stream.right(8), QByteArray::fromHex("c6029e81eb650032"));
    // With a limit of 4, the last two bytes pass through untouched and stay zero.
    EXPECT_EQ(CriptRC4(u"Key").cript(QByteArray(6, 0), 4), stream.left(4) + QByteArray(2, 0));
}

TEST_F(Load, DeciphersAsMuchAsTheKindOfFileHasEnciphered) {
    const QByteArray text = "longer than eight bytes";
    host.addFile(u"m/a.kv_"_s, enciphered(host, text));
    // The 8 matches the coder length in the configuration that open uses by default; the .kv_ file
    // above is enciphered to its end instead.
    host.addFile(u"m/b.txt_"_s, enciphered(host, text, 8));
    // No underscore ends this extension, so the bytes are stored plain. The name starts after the
    // space, which is why it is asked for as あ.
    host.addFile(u"m/100% あ.kv"_s, text);
    host.web[u"http://h/c.html_"_s] = enciphered(host, text);
    open();
    for (const QString& name : {u"a"_s, u"b"_s, u"あ"_s, u"http://h/c.html_"_s})
        EXPECT_EQ(read(name), text);
}

TEST_F(Load, AJoinEndsWhenEveryPictureIsThere) {
    const QByteArray red = plainPicture({4, 2}, Qt::red);
    // Half transparent, so this is the one picture expected in a format with alpha; the other
    // three are opaque and come out as RGB32.
    host.addFile(u"m/plain.png"_s, plainPicture({4, 2}, QColor(255, 0, 0, 128)));
    host.addFile(u"m/secret.png_"_s, enciphered(host, red, 8));
    // Not a picture at all, so the test would fail if the loose file were taken.
    host.addFile(u"m/packed.png"_s, "the pack's entry wins");
    host.addFile(u"g.kvbc"_s,
                 makePack(host, "<c><search><path dir='m'/></search><coder len='8'/></c>",
                          {{u"packed.png"_s, red, 5}}));
    sys.set(u"const.kv.ss.1.img", plainPicture({4, 2}, Qt::red, "jpg"));
    gateway.loadConfig(u"app:/g.kvbc"_s, [&] { gateway.setSearchPath(); });

    std::vector<DisplayObjectPtr> pictures;
    std::vector<QImage::Format> formats;
    Waiter waiter(loop, [&] {
        // The group lives only as long as this step, while the pictures it asked for arrive in
        // later frames.
        LoadMng group(gateway);
        for (const QString& name : {u"plain"_s, u"secret"_s, u"packed"_s, u"ss:/1"_s})
            pictures.push_back(group.getDoc(name));
        // True tells that there is something to wait for. The join is set up before start, and the
        // step given to next runs once the pictures are in.
        EXPECT_TRUE(group.join());
        group.start();
        loop.currentThread()->next([&] {
            for (const DisplayObjectPtr& picture : pictures)
                formats.push_back(imageOf(picture).format());
        });
    });
    host.frames(3);
    EXPECT_THAT(formats, ElementsAre(QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
                                     QImage::Format_RGB32, QImage::Format_RGB32));
    EXPECT_THAT(host.logged, IsEmpty());
}

TEST_F(Load, PicturesInUseShareTheirPixels) {
    host.addFile(u"m/a.png"_s, plainPicture({4, 2}, Qt::red));
    open();
    facts.isRetina = true;
    // The 4 by 2 picture becomes 6.4 by 3.2, of which whole pixels remain: 6 by 3.
    facts.retinaRate = 1.6;
    const auto request = [&] {
        return LoadMng(gateway).getDoc(u"a"_s,
                                       [&](auto& p) { gateway.adjustRetinaSize(u"a"_s, p); });
    };
    const DisplayObjectPtr first = request(), second = request(), released = request();
    // Unloaded while its load is still under way, so it must stay without content when the frames
    // have run.
    Gateway::Unloader(*released);
    // Nobody keeps this picture, and its load must not disturb the others.
    request();
    host.frames();
    // Asked for after the first ones are complete, so it has to find finished pixels in use, not a
    // load to share.
    const DisplayObjectPtr later = request();
    host.frames();
    EXPECT_EQ(imageOf(first).size(), QSize(6, 3));
    // Equal addresses prove sharing. constBits is needed because bits would detach the image and
    // give it a copy of its own.
    EXPECT_EQ(imageOf(first).constBits(), imageOf(second).constBits());
    EXPECT_EQ(imageOf(first).constBits(), imageOf(later).constBits());
    EXPECT_FALSE(dynamic_cast<Loader&>(*released).content());
}

// Goes through entries that are cut short, empty or very wide, a path that leaves its folder and a
// web address that is not there.
TEST_F(Load, AFailureIsTracedAndReportedByName) {
    const QByteArray jpeg = plainPicture({64, 64}, Qt::red, "jpg");
    host.addFile(u"g.kvbc"_s, makePack(host, "<c/>",
                                       {{u"lost.png"_s, {}, 0, false},
                                        {u"cut.png"_s, plainPicture({64, 64}, Qt::red).chopped(40)},
                                        {u"short.jpg"_s, jpeg.chopped(10)},
                                        {u"wide.png"_s, plainPicture({20000, 1}, Qt::red)},
                                        {u"empty.png_"_s, {}}}));
    gateway.loadConfig(u"app:/g.kvbc"_s, [&] { gateway.setSearchPath(); });
    for (const QString& name : {u"lost"_s, u"cut"_s, u"short"_s, u"wide"_s, u"empty"_s,
                                u"app-storage:/../app/x.png"_s, u"http://h/x.png"_s}) {
        // The callback is for success only, so reaching it fails the test.
        const DisplayObjectPtr picture = LoadMng(gateway).getDoc(name, [](auto&) { FAIL(); });
        host.frames();
        EXPECT_THAT(traced, testing::Contains(host.logged.value(0)));
        // Emptying the log for the next name lets the matcher insist on exactly one message per
        // failure. The trace is compared first, while the message is still there.
        EXPECT_THAT(std::exchange(host.logged, {}),
                    ElementsAre(AllOf(Mentions(name), Mentions(u"ロード処理が失敗しました"))));
    }
    // A handler that returns true has dealt with the failure, and nothing is logged.
    LoadMng(gateway).goURLLoader(u"http://h/x.kv"_s, {}, [](const QString&) { return true; });
    host.frames();
    EXPECT_THAT(host.logged, IsEmpty());
    // A saved picture that does not exist is refused at once, without waiting for a frame.
    EXPECT_THROW(LoadMng(gateway).getDoc(u"ss:/none"_s), Raised);
}

TEST_F(Load, ADamagedPackSaysWhatIsWrong) {
    TestHost other;
    // The pack made with this host is enciphered under a key that the fixture's host does not
    // have.
    other.system.assetKey = u"another key"_s;
    const std::pair<QByteArray, const char16_t*> cases[] = {
        {"no archive", u"ZIP"},
        {makePack(host, "<c", {}), u"XML"},
        {makePack(other, "<c/>", {{u"a.kv"_s, "x"}}), u"暗号鍵"}};
    // Each round replaces the same file, so the message must name g.kvbc and add the reason that
    // fits its bytes.
    for (const auto& [bytes, reason] : cases) {
        host.addFile(u"g.kvbc"_s, bytes);
        EXPECT_THAT(failureOf([&] {
                        gateway.loadConfig(u"app:/g.kvbc"_s, [&] { gateway.setSearchPath(); });
                    }),
                    AllOf(Mentions(u"g.kvbc"), Mentions(reason)));
    }
}

TEST_F(Load, AModuleReadsItsOwnFormatOrHandsItBack) {
    host.addFile(u"m/own.pic_"_s, enciphered(host, "mine", 8));
    host.addFile(u"m/back.pic"_s, plainPicture({4, 2}, Qt::red));
    open();
    // The handler's result tells who owns the bytes: true means that the module took them and
    // calls onDone itself, false gives them back to be read as an ordinary picture.
    gateway.addPicFormat(
        u"pic"_s, [] { return std::make_shared<FormatPicture>(); },
        [](FormatPicture& picture, const QByteArray& bytes, const auto& onDone) {
            // The comparison works on deciphered bytes, although own.pic_ was stored enciphered.
            if (bytes == "mine")
                onDone(picture);
            return bytes == "mine";
        });
    // An extension can be registered once, and one that ends in an underscore is refused.
    EXPECT_THROW(gateway.addPicFormat(u"pic"_s, {}, {}), Raised);
    EXPECT_THROW(gateway.addPicFormat(u"png_"_s, {}, {}), Raised);

    std::vector<double> widths;
    const auto note = [&](DisplayObject& picture) { widths.push_back(picture.width()); };
    LoadMng group(gateway);
    const auto own = group.getDoc(u"own"_s, note), back = group.getDoc(u"back"_s, note);
    EXPECT_FALSE(group.getLoader(u"own"_s));
    group.start();
    host.frames();
    // The module's picture has nothing drawn in it and so no width; the one handed back is decoded
    // and 4 wide.
    EXPECT_THAT(widths, ElementsAre(0, 4));
}

TEST_F(Load, WholeFilesAreWrittenAndReadBack) {
    Table plain, append{{u"append", true}}, dialog{{u"pathdlg", true}};
    gateway.saveBA(plain, "one", u"app-storage:/s/1.sd"_s, true);
    // Reading past the gateway shows the stored form: true as the last argument enciphers the
    // whole file, and loadBA needs the same flag to undo it.
    EXPECT_EQ(readFile(host.folders().storage + u"/s/1.sd"_s), enciphered(host, "one"));
    EXPECT_EQ(gateway.loadBA(u"app-storage:/s/1.sd"_s, true), "one");

    // A bare name lands on the desktop, and the second call adds to the file where a plain save
    // would replace it.
    gateway.saveBA(append, "a", u"log.txt"_s);
    gateway.saveBA(append, "b", u"log.txt"_s);
    EXPECT_EQ(readFile(host.folders().desktop + u"/log.txt"_s), "ab");
    // The leading colon keeps the scheme from being recognised, so all of it is a file name on the
    // desktop.
    gateway.saveBA(plain, "d", u":app-storage:/d.sd"_s);
    EXPECT_EQ(readFile(host.folders().desktop + u"/:app-storage:/d.sd"_s), "d");
    EXPECT_EQ(gateway.loadBA(u":app-storage:/d.sd"_s), "d");
    gateway.saveBA(plain, "猫", u"cat.txt"_s);
    EXPECT_EQ(gateway.loadUTFBytes(u"cat.txt"_s), u"猫"_s);

    QString saved;
    host.dialogAnswer = host.folders().desktop + u"/chosen"_s;
    // The name is merely a proposal to the dialog. The callback receives the path that was chosen,
    // and the last check shows that nothing was written under the proposed name.
    gateway.saveBA(dialog, "c", u"offered"_s, false, [&](const QString& path) { saved = path; });
    host.frames();
    EXPECT_EQ(readFile(saved), "c");
    EXPECT_THAT(failureOf([&] { gateway.loadBA(u"offered"_s); }),
                Mentions(u"ファイルがありません"));
    // A climb out of the folder is refused whether its dots are plain or escaped, and so is an
    // escaped null character.
    for (const QString& path : {u"app-storage:/../x"_s, u"app:/%2E%2E/x"_s, u"app-storage:a%00"_s})
        EXPECT_THROW(gateway.saveBA(plain, {}, path), Raised);
}

} // namespace
} // namespace kv
