/*
 * Lays a button whose picture is a strip of three coloured cells, drives it with the mouse and the
 * Enter key and reads its state from the colour on the screen. What the button sets off is
 * gathered in two lists: `fired` holds script events as label and argument, `sounds` the calls of
 * the [playse] tag, which here records instead of playing. Comparing whole lists shows the order
 * and unwanted extras as well.
 */
#include "assets/LoadMng.h"
#include "layers/GrpButton.h"
#include "layers/LayersFixture.h"
#include "runtime/loop/Keys.h"

#include <QPainter>

namespace kv {
namespace {

constexpr QRgb kNormal = kRed, kPressed = kGreen, kHover = kBlue;

struct Buttons : LayersFixture {
    Buttons() {
        // Painted from the widest part to the narrowest, this leaves normal at 0 to 29, pressed at
        // 30 to 59 and hover from 60 on. The odd pixel of the 91 must not widen the button, which
        // shows 30 columns.
        QImage strip = filled({91, 20}, kHover);
        QPainter(&strip).fillRect(0, 0, 60, 20, QColor(kPressed));
        QPainter(&strip).fillRect(0, 0, 30, 20, QColor(kNormal));
        addPicture(u"strip"_s, strip);
        hTag.set(u"playse", [this](Table& hArg) {
            sounds += hArg.text(u"fn") + hArg.text(u"buf");
            return false;
        });
        stage->addChild(button);
    }

    void lay(const QString& attributes) {
        Table hArg = parse(u"button pic=strip "_s + attributes);
        button->lay(hArg);
        host.frames();
    }

    QStringList sounds;
    PageContext& context = trans.layers().context();
    std::shared_ptr<GrpButton> button = std::make_shared<GrpButton>(context);
};

TEST_F(Buttons, FollowTheMouse) {
    lay(u"center=100 top=100 label=*go arg=1 r_label=*right onenter=*in onleave=*out "
        "clickse=click clicksebuf=SYS enterse=enter leavese=leave hint=ヒント"_s);
    const auto hint = [&] { return stage->children().back(); };
    EXPECT_EQ((std::array{shown(83, 110), shown(84, 110), shown(113, 110), shown(114, 110)}),
              (std::array{0u, kNormal, kNormal, 0u}));

    window.moveTo({100, 110});
    EXPECT_EQ(shown(100, 110), kHover);
    EXPECT_TRUE(hint()->visible());
    EXPECT_NEAR(hint()->y() + hint()->height(), 100, 1);
    window.press({100, 110});
    EXPECT_EQ(shown(100, 110), kPressed);
    EXPECT_FALSE(hint()->visible());
    window.release({100, 110});
    window.click({100, 110}, MouseButton::Right);
    EXPECT_EQ(shown(100, 110), kHover);

    window.press({100, 110});
    window.moveTo({5, 5});
    window.release({5, 5});
    EXPECT_EQ(shown(100, 110), kNormal);
    // The sound goes with the press and the label with a release on the button. The last press,
    // dragged off, thus adds a third click sound but no second *go.
    EXPECT_EQ(fired.join(u' '), u"*in1 *go1 *right1 *out1"_s);
    EXPECT_EQ(sounds.join(u' '), u"enter clickSYS clickSYS clickSYS leave"_s);
}

TEST_F(Buttons, AnswerToEnterAndComeBackFromTheirRecord) {
    lay(u"label=*go event_at_down=true"_s);
    ByteWriter out;
    button->recordAMF(out);
    Table none;
    // The first button stays on the stage in the same place, so it is emptied before the second is
    // filled from the record.
    button->clearLay(none);

    const auto again = std::make_shared<GrpButton>(context);
    stage->addChild(again);
    ByteReader in(out.bytes());
    LoadMng group(gateway);
    again->playbackAMF(in, group);
    stage->setFocus(again.get());
    window.keyDown(keys::enter);
    EXPECT_EQ(fired, QStringList{u"*go"_s});
    // With event_at_down the label fired on the press, so the release must add nothing.
    window.keyUp(keys::enter);
    EXPECT_EQ(fired.size(), 1);
    again->setEnabled(false);
    EXPECT_EQ(shown(5, 5), kNormal);
}

TEST_F(Buttons, KnowNoHoverWithoutACursor) {
    host.system.hasCursor = false;
    lay(u"label=*go enterse=enter onenter=*in"_s);
    window.click({5, 5});
    EXPECT_EQ(shown(5, 5), kNormal);
    EXPECT_EQ(fired + sounds, QStringList{u"*go"_s});
}

TEST_F(Buttons, MadeDisabledShowTheWholeStripAndStayInert) {
    lay(u"label=*go enabled=false clickse=click"_s);
    // Laid with enabled=false, it shows the picture uncut: x = 80 lies far outside a cell of 30.
    // Enabling it later does not bring its events to life.
    button->setEnabled(true);
    window.click({5, 5});
    EXPECT_EQ(shown(80, 5), kHover);
    EXPECT_FALSE(button->tabEnabled());
    EXPECT_TRUE((fired + sounds).isEmpty());
}

} // namespace
} // namespace kv
