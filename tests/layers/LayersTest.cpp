/*
 * Runs layer tags on the fixture's stage and checks what the layer manager makes of them: places,
 * stacking order, pictures, error messages, records, snapshots and dragging. A record is a table
 * of packed entries, under the names of layers and, for the stacking order, under ",sort".
 * `playback` checks one, restores the pages from it and then starts the loads that this asked for.
 * Some tests compare pixels or the whole window, others picture objects or bytes, where equal
 * pixels would hide a difference.
 */
#include "assets/LoadMng.h"
#include "core/Amf3.h"
#include "core/Compression.h"
#include "core/Json.h"
#include "layers/GrpLayer.h"
#include "layers/LayersFixture.h"
#include "layers/Pictures.h"
#include "layers/Positioning.h"

namespace kv {
namespace {

struct Layers : LayersFixture {
    const std::vector<DisplayObjectPtr>& pictures(Side side = Side::Fore) {
        return dynamic_cast<GrpLayer&>(layer(u"a"_s).page(side)).pictures();
    }

    Table record(const Table& hArg = {}) {
        Table records;
        trans.recordAMF(hArg, records);
        return records;
    }

    void playback(const Table& records) {
        // Comes first, as it throws for a damaged record while the stage is still untouched.
        trans.checkAMF(records);
        LoadMng group(gateway);
        trans.playbackAMF(group, records);
        group.start();
        host.frames(2);
    }
};

TEST_F(Layers, PlaceByAttributes) {
    const RunFacts dense{.stageW = 2048, .stageH = 1536, .retinaRate = 2};
    const auto base = box({0, 0, 400, 301});
    // Plain numbers are doubled by retinaRate, while 0.5 is half of the stage. With nothing given
    // the picture stands centred at the bottom: 2048 / 2 - 400 / 2 = 824 and 1536 - 301 = 1235.
    // middle=0.5 gives 768 - 150.5, cut to 617. s_bottom counts from the far edge: 1536 - 20 - 301
    // = 1215. A mirrored picture extends backwards from its origin, so with s_right=10 and
    // scale_x=-2 x is the right edge itself, 2048 - 20 = 2028.
    const std::pair<QString, QPointF> cases[] = {
        {u""_s, {824, 1235}},
        {u"left=0.5 center=9"_s, {1024, 0}},
        {u"left=1 top=-1"_s, {2, -2}},
        {u"center=512 middle=0.5"_s, {824, 617}},
        {u"center= bottom=100"_s, {-200, -101}},
        {u"right=0.5 s_bottom=10"_s, {624, 1215}},
        {u"s_right=10 scale_x=-2"_s, {2028, 0}},
        {u"pos=r top=5"_s, {1648, 1235}},
        {u"pos=l scale_y=-1"_s, {0, 1536}},
        {u"pos=0x10"_s, {-168, 1235}},
        {u"pos=abc"_s, {-200, 1235}},
    };
    // A number in pos sets the centre: 0x10 is 16, doubled 32, less 200 is -168. Text that is no
    // number counts as 0, and top is ignored beside pos.
    for (const auto& [attributes, expected] : cases) {
        Table hArg = parse(u"lay "_s + attributes);
        const auto target = std::make_shared<Sprite>();
        setLook(hArg, *target);
        setXY(dense, *base, hArg, *target, true);
        EXPECT_EQ(QPointF(target->x(), target->y()), expected) << qPrintable(attributes);
    }
}

TEST_F(Layers, NameWhatIsWrong) {
    run("add_lay layer=a class=grp; add_face name=f fn=red; lay layer=a fn=red");
    // Makes 127 faces, which together with fn are 128 pictures, one more than a page can hold.
    const QByteArray crowd = "lay layer=a fn=red face=f" + QByteArray(",f").repeated(126);
    const std::pair<const char*, QString> cases[] = {
        {"add_lay layer=a,b class=grp", u"[add_lay] layer名に「,」は使えません"_s},
        {"add_lay layer=a class=grp", u"[add_lay] layer【a】は定義済みです"_s},
        {"add_lay layer=b class=foo", u"[add_lay] 属性 class【foo】が不正です"_s},
        {"lay layer=b", u"属性 layer【b】が不正です。レイヤーがありません"_s},
        {"lay layer=a page=front", u"属性 page【front】が不正です"_s},
        {"lay layer=a dive=a", u"[lay] 属性 layerとdiveが同じ【a】です"_s},
        {"lay layer=a dive=plg:p",
         u"[lay] diveで指定されたプラグイン【p】がロードされていません"_s},
        {"lay layer=a blendmode=add", u"blendmode=add はサポートされません"_s},
        {"lay layer=a blendmode=x", u"blendmode=x は異常な値です"_s},
        {"lay layer=a fn=red face=f,,f", u"face属性に空要素が含まれます"_s},
        {crowd.constData(), u"[lay] 一つのページに置ける画像は127枚までです（fn=red）"_s},
        {"add_face name=f fn=red",
         u"[add_face] 一つのnameに対して同じ画像を複数割り当てられません"_s},
        {"clear_lay layer=b", u"存在しないlayer【b】です"_s},
        {"trans c_plugin=p", u"[c_plugin] プラグイン【p】がロードされていません"_s},
        {"wa layer=a face_no=1", u"[wa] face_no【1】が大きすぎます"_s},
        {"play_face layer=a", u"[play_face] face_no【0】の画像はムービーではありません"_s},
    };
    for (const auto& [tag, message] : cases)
        EXPECT_EQ(failureOf([&, tag = tag] { run(tag); }), message);
}

TEST_F(Layers, ReorderAmongModules) {
    run("add_lay layer=a class=grp; add_lay layer=b class=grp");
    addPlugin(u"p"_s);
    run("add_lay layer=c class=grp");
    // Where two wishes conflict, index beats dive in the first step and float beats index in the
    // fourth. Otherwise dive puts a layer just beneath its target, which may be a module.
    const std::pair<const char*, QString> steps[] = {
        {"lay layer=a index=0 dive=c", u"a1 a0 b1 b0 p c1 c0"_s},
        {"lay layer=a dive=plg:p", u"b1 b0 a1 a0 p c1 c0"_s},
        {"lay layer=c dive=b", u"c1 c0 b1 b0 a1 a0 p"_s},
        {"lay layer=b float=true index=3", u"c1 c0 a1 a0 p b1 b0"_s},
        {"lay layer=a index=2", u"a1 a0 c1 c0 p b1 b0"_s},
    };
    for (const auto& [tag, expected] : steps) {
        run(tag);
        EXPECT_EQ(order(), expected) << tag;
    }
    // Layers are named in stacking order, not in the order in which they were added, and modules
    // are left out.
    EXPECT_EQ(trans.layers().getvctLayName().join(u' '), u"a c b"_s);
    EXPECT_EQ(stage->children().back(), overlay.field());
}

TEST_F(Layers, ShowFacesAndReloadOnlyWhenTheyMust) {
    run("add_lay layer=a class=grp; add_face name=f fn=green dx=10;"
        "add_face name=f fn=blue dx=100 blendmode=screen; lay layer=a fn=red face=f visible=true");
    EXPECT_EQ((std::array{shown(5, 5), shown(15, 5), shown(105, 5)}),
              (std::array{kRed, kGreen, kRed | kBlue}));

    // The object is kept for comparison, as a reload need not change any pixel. The new object
    // that alpha=1 brings comes without the face, so one picture is left.
    const DisplayObjectPtr first = pictures()[0];
    run("lay layer=a fn=red alpha=0.5");
    EXPECT_EQ(pictures()[0], first);
    run("lay layer=a fn=red alpha=1");
    EXPECT_NE(pictures()[0], first);
    EXPECT_EQ(pictures().size(), 1u);

    run("lay layer=a fn=green; dump_lay");
    // A picture of 40 x 30 centred at the bottom of 200 x 150: 100 - 20 = 80 and 150 - 30 = 120.
    EXPECT_EQ(traced.last(), u"\tfore idx:3 v:true _v:true l:80 t:120 a:1 r:0 pic:green"_s);
}

TEST_F(Layers, SharePicturesWithTheBackPageAfterASwap) {
    run("add_lay layer=a class=grp; lay layer=a fn=blue face=red,green;"
        "lay layer=a page=back fn=red face=green visible=true; trans");
    // The old fore page had three pictures, so two show that the back page was given those of the
    // new fore page.
    ASSERT_EQ(pictures(Side::Back).size(), 2u);
    for (const int i : {0, 1}) {
        // Equal addresses mean one shared image. constBits is needed, as bits would detach a copy.
        EXPECT_EQ(bitmapOf(*pictures(Side::Back)[i])->image().constBits(),
                  bitmapOf(*pictures()[i])->image().constBits());
    }
    run("trans");
    EXPECT_EQ((std::array{shown(5, 5), shown(50, 50)}), (std::array{kGreen, kRed}));
}

TEST_F(Layers, RecordByteForByte) {
    run("add_lay layer=a class=grp; add_lay layer=b class=grp;"
        "lay layer=a fn=red left=2 alpha=0.5 visible=true");
    const Table records = record({{u"layer", u"a"}});
    EXPECT_FALSE(records.has(u"b"));
    // Compared unpacked, so that the test fixes the layout and not what the compressor makes of
    // it.
    EXPECT_EQ(uncompress(*records.get(u"a").asBytes()),
              QByteArray::fromHex("3f000000 0006 6e6f726d616c 00000000 3f800000 3f800000 01 01"
                                  "40000000 00000000 0000 01"
                                  "0003 726564 00000000 00000000 0006 6e6f726d616c"
                                  "3f800000 0005 6c61796572 00000000 3f800000 3f800000 00 00"
                                  "00000000 00000000 0000 00"));
    // A comma is refused in layer names, so this key cannot clash with a layer's.
    const ListPtr stacking = fromAmf3(uncompress(*records.get(u",sort").asBytes())).asList();
    EXPECT_EQ(stringifyJson(stacking->items[0]),
              uR"({"cls":"pg","name":"a","page":"fore","idx":3})"_s);
}

TEST_F(Layers, ComeBackAsRecordedEvenDuringATransition) {
    run("add_lay layer=a class=grp; add_lay layer=b class=grp");
    for (const QString& name : {u"p"_s, u"q"_s, u"r"_s})
        addPlugin(name);
    run("lay layer=b fn=red visible=true;"
        "lay layer=a page=back fn=green rotation=30 left=50 visible=true float=true;"
        "trans layer=a time=1000");
    // Taken while the transition runs, yet it must restore what shows once that is finished.
    const Table records = record();
    run("finish_trans");
    host.frames(2);
    const QImage then = window.picture();

    // `exchange` empties the table at once and the loop runs over the old contents, so the record
    // is played back with its modules gone.
    for (const auto& [name, container] : std::exchange(plugins, {}))
        container->removeFromParent();
    run("clear_lay page=both; lay layer=b fn=blue float=true; trans time=1000");
    // The first playback interrupts a running transition; the second starts from a stage that
    // already matches.
    for (int twice = 0; twice < 2; ++twice) {
        playback(records);
        EXPECT_EQ(window.picture(), then);
    }
}

TEST_F(Layers, FindDamagedRecordsBeforeChangingAnything) {
    run("add_lay layer=a class=grp; lay layer=a fn=red visible=true");
    const Table sound = record();
    // Well formed, but it names a layer z for which the record has no entry.
    const Value stranger =
        List{{Table{{u"cls", u"pg"}, {u"name", u"z"}, {u"page", u"fore"}, {u"idx", 1}}}};
    const std::pair<QString, Value> damages[] = {
        {u"a"_s, compress(uncompress(*sound.get(u"a").asBytes()).chopped(1))},
        {u"a"_s, QByteArray("not zlib")},
        {u"a"_s, 5},
        {u",sort"_s, compress(toAmf3(List{{1}}))},
        {u",sort"_s, compress(toAmf3(stranger))},
    };
    for (const auto& [key, value] : damages) {
        Table records = sound;
        records.set(key, value);
        EXPECT_THROW(trans.checkAMF(records), Failure);
    }
    EXPECT_EQ(shown(5, 5), kRed);
}

TEST_F(Layers, SnapshotByLogicalVisibility) {
    run("add_lay layer=a class=grp; lay layer=a fn=blue; lay layer=a page=back fn=red visible=true");
    addPlugin(u"p"_s)->fillRect({0, 0, 10, 10}, Qt::green);
    const auto snapshot = [&](const QString& attributes) {
        QImage bitmap = filled({200, 150}, 0);
        Table hArg = parse(u"snapshot "_s + attributes);
        trans.snapshotWithPlugin(bitmap, hArg);
        return bitmap.pixel(5, 5) & RGB_MASK;
    };
    // The fore page was not made visible and leaves the bitmap black, while the back page is drawn
    // for its visible=true although the screen does not show it. The module appears once it is
    // named.
    EXPECT_EQ(snapshot({}), 0u);
    EXPECT_EQ(snapshot(u"page=back"_s), kRed);
    EXPECT_EQ(snapshot(u"page=back plugin=p"_s), kGreen);
}

TEST_F(Layers, AreDraggedWithinBounds) {
    run("add_lay layer=a class=grp; lay layer=a fn=green left=0 visible=true draggable=true "
        "drag_w=50 dragmove_label=*m arg=1");
    int presses = 0;
    const Subscription onStage = stage->listen(events::mouseDown, [&](Event&) { ++presses; });
    window.moveTo({10, 10});
    window.press({10, 10});
    window.moveTo({20, 20});
    window.moveTo({150, 30});
    window.release({150, 30});
    window.moveTo({60, 40});
    const DisplayObject& page = layer(u"a"_s).fore().object();
    // Dragging from (10, 10) to (150, 30) would put the page at (140, 20), but drag_w=50 holds x
    // at 50. The move after the release changes nothing.
    EXPECT_EQ(QPointF(page.x(), page.y()), QPointF(50, 20));
    EXPECT_EQ(fired, QStringList{u"*m1"_s});
    // The press that starts a drag does not reach the stage's own listener.
    EXPECT_EQ(presses, 0);
}

} // namespace
} // namespace kv
