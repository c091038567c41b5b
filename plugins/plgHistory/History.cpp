// The backlog: shows the message log a page at a time, by typing the page into a message layer that
// the game has set aside for it, so that rubies, pictures and spans come out as they did.

#include "HistoryPages.h"
#include "engine/Module.h"
#include "runtime/display/TextFlowSource.h"
#include "runtime/loop/Tween.h"

#include <QXmlStreamReader>

namespace kv {
namespace {

constexpr double kSlideTime = 500;

// [history_redraw] fills vctPage and shows its last page, and [history_scroll] moves on from
// there. Before the first redraw the list is empty: scroll() and letPageText() then fail, while
// letPageCount() gives 1.
class plgHistory : public Sprite, public Module {
public:
    explicit plgHistory(Stage& stage) : slide_(stage.loop()) {}

    bool init(Table& hArg) override {
        const auto tag = [this](auto handler) {
            return [this, handler](Table& attributes) {
                (this->*handler)(attributes);
                return false;
            };
        };
        if (!connect(hArg, {{u"history_redraw"_s, tag(&plgHistory::redraw)},
                            {u"history_scroll"_s, tag(&plgHistory::scroll)},
                            {u"history_let_page_count"_s, tag(&plgHistory::letPageCount)},
                            {u"history_let_page"_s, tag(&plgHistory::letPage)},
                            {u"history_let_page_text"_s, tag(&plgHistory::letPageText)}}))
            return false;
        layer = hArg.text(u"layer");
        // Called for its checks alone, so that a wrong layer fails here and not at the first
        // redraw.
        content();
        return true;
    }

private:
    // Asked for at each use, since a transition may have swapped the layer's pages. The tags stay
    // after a failed init, and then fail here in the same way.
    DisplayObjectPtr content() const {
        if (layer.isEmpty())
            fail(u"[loadplugin] plgHistory layerは必須です"_s);
        DisplayObjectPtr fore = lib->getLayerDO(layer, true);
        if (!fore)
            fail(u"plgHistory [history_init] 存在しないlayer[%1]です"_s.arg(layer));
        if (!dynamic_cast<TextFlowSource*>(fore.get()))
            fail(u"plgHistory [loadplugin] layer[%1]がテキストレイヤではありません"_s.arg(layer));
        return fore;
    }

    // Text is vertical when the root element of the layer's markup has a blockProgression of rl.
    // Markup without a root element counts as horizontal.
    bool isTategaki() const {
        QXmlStreamReader markup(dynamic_cast<TextFlowSource&>(*content()).getXmlTextFlow());
        return markup.readNextStartElement() &&
               markup.attributes().value(u"blockProgression"_s) == u"rl";
    }

    // The index of the last page, not the number of pages: 3 pages give 2, and an empty list gives
    // 0 rather than -1. letPageCount() adds the 1 back.
    qsizetype page_count() const { return std::max<qsizetype>(vctPage.size() - 1, 0); }

    void callOnLayer(const QString& tag, Table hArg = {}) const {
        hArg.set(u"layer", layer);
        lib->callTag(tag, hArg);
    }

    void redraw(Table& hArg) {
        if (!hArg.has(u"text"))
            fail(u"plgHistory [history_redraw] textは必須です"_s);
        const bool smooth = lib->argChk_Boolean(hArg, u"smooth", true);
        // At least 1, since joinPages() advances by this number and would never come to an end
        // with 0.
        const int perPage = std::max(1, toInt32(lib->argChk_Num(hArg, u"sum_page", 1)));
        const QString separator = hArg.has(u"sum_page_sep")
                                      ? hArg.text(u"sum_page_sep").replace(u"[r]"_s, u"\n"_s)
                                      : u"\n\n"_s;
        vctPage = joinPages(cutIntoPages(hArg.text(u"text")), perPage, separator);

        // A slide still under way would go on writing its own alpha and position over the ones set
        // below.
        slide_.stop();
        content()->setPosition({0, 0});
        callOnLayer(u"clear_lay"_s);
        // Before anything is typed: a page too long for the layer must not stop the game.
        Table look{{u"visible", true}, {u"chk_overrow", false}};
        if (smooth) {
            // The page slides in over half the stage's width, from the right for vertical text and
            // from above for horizontal. On a stage 1280 wide it starts at left 640 or top -640.
            const double halfWidth =
                lib->getVal(u"const.flash.display.Stage.stageWidth"_s).toUint32() / 2.0;
            look.set(u"alpha", 0);
            isTategaki() ? look.set(u"left", halfWidth) : look.set(u"top", -halfWidth);
        }
        callOnLayer(u"lay"_s, std::move(look));
        // Pages run from oldest to newest, so the backlog opens at the newest.
        show(double(page_count()));
        if (smooth)
            slideIn();
    }

    void slideIn() {
        // The callback holds the page object it began with. Its starting point is read back from
        // the layer, so [lay] must have placed it before this runs.
        const DisplayObjectPtr sliding = content();
        slide_.start(
            {.time = kSlideTime,
             .ease = QEasingCurve::InSine,
             .onUpdate = [sliding, from = QPointF(sliding->x(), sliding->y())](double eased) {
                 sliding->setAlpha(eased);
                 // From 640, the page stands at 320 when eased is 0.5 and at 0 when it is 1.
                 sliding->setPosition(from * (1 - eased));
             }});
    }

    void scroll(Table& hArg) {
        if (vctPage.isEmpty())
            fail(u"plgHistory [history_scroll] 先に[history_redraw]する必要があります"_s);
        show(double(page) + lib->argChk_Num(hArg, u"move", kNaN));
    }

    void show(double number) {
        // Moves past either end stop there: with 3 pages, going on by 5 from page 1 shows page 2,
        // and going back by 5 shows page 0. A fraction is dropped.
        page = qsizetype(std::clamp(number, 0.0, double(page_count())));
        lib->setVal(u"logpage.isEnd"_s, page == page_count());
        callOnLayer(u"clear_text"_s);
        callOnLayer(u"ch"_s, {{u"wait", 0}, {u"record", false}, {u"text", vctPage[page]}});
    }

    void letPageCount(Table& hArg) { lib->setVal(hArg.text(u"name"), page_count() + 1); }
    void letPage(Table& hArg) { lib->setVal(hArg.text(u"name"), page); }

    void letPageText(Table& hArg) {
        // Cut to a whole number before the range check, so that the check sees the index that is
        // used: 1.9 means page 1.
        const double number = std::trunc(lib->argChk_Num(hArg, u"page", double(page_count())));
        if (number < 0 || number >= double(vctPage.size()))
            fail(u"plgHistory [history_let_page_text] page【%1】は履歴にありません"_s.arg(
                numberToText(number)));
        const QString& text = vctPage[qsizetype(number)];
        // It is enough for del_ruby to be there; its value isn't looked at.
        lib->setVal(hArg.text(u"name"), hArg.has(u"del_ruby") ? withoutRuby(text) : text);
    }

    QString layer;
    QStringList vctPage; // none before the first [history_redraw]
    // An index into vctPage, which show() keeps between 0 and page_count().
    qsizetype page = 0;
    Tween slide_;
};

} // namespace
} // namespace kv

KESTOVAR_MODULE(kv::plgHistory)
