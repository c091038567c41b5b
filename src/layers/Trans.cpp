/*
 * Builds the layer stack, the transition and the black edge cover, and handles the tags that add,
 * change, clear and dump layers or show the statistics panel. Tag handlers resolve their layers
 * through the stack and leave the work to the pages, telling the layer's class first where it has
 * a say. Saving, loading and snapshots are passed on to helpers that work on the same stack.
 */
#include "layers/Trans.h"

#include "assets/Gateway.h"
#include "layers/LayerRecords.h"
#include "layers/PictureLayers.h"
#include "layers/Snapshot.h"
#include "layers/StatsPanel.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"
#include "script/Attributes.h"

namespace kv {

// The members depend on their declaration order: context_ and sprCover must exist before stack_,
// and stack_ before transition_. The transition adds its pictures to the stage while it is
// constructed, so the cover added in the body starts out above them.
Trans::Trans(LayerServices services, DebugOverlay& overlay)
    : context_(std::move(services)), overlay_(overlay), sprCover(std::make_shared<Sprite>()),
      stack_(context_, {sprCover, overlay.field()}), transition_(stack_) {
    context_.hTag.set(this, {{u"add_lay", &Trans::add_lay},
                             {u"lay", &Trans::lay},
                             {u"clear_lay", &Trans::clear_lay},
                             {u"dump_lay", &Trans::dump_lay},
                             {u"stats", &Trans::stats}});
    stack_.addPageClass<PictureLayers>(u"grp"_s);

    sprCover->setMouseEnabled(false);
    sprCover->setMouseChildren(false);
    context_.stage.addChild(sprCover);
    redrawCover();

    if (context_.gateway.config().debugRenderDt)
        renderTrace_.emplace(stack_);
}

Trans::~Trans() {
    // The stage shares ownership of the cover and would otherwise go on showing it.
    sprCover->removeFromParent();
}

bool Trans::add_lay(Table& hArg) {
    const Pages& layer = stack_.add_lay(hArg);
    if (renderTrace_)
        renderTrace_->layerAdded(layer);
    return false;
}

bool Trans::lay(Table& hArg) {
    Pages& layer = stack_.argChk_layer(hArg);
    // A page that does not exist must fail before the layer has moved.
    argChk_page(hArg);
    stack_.reorder(layer, hArg);
    layer.lay(hArg);
    return true;
}

bool Trans::clear_lay(Table& hArg) {
    const bool both = hArg.text(u"page") == u"both";
    stack_.foreachLayers(hArg, [&](Pages& layer) {
        // Told before the pages are cleared, and once per layer even for page=both, so a text
        // layer logs one page break rather than two.
        layer.pageClass().layerClearing(layer, hArg);
        if (both) {
            layer.fore().clearLay(hArg);
            layer.back().clearLay(hArg);
        } else {
            layer.getPage(hArg).clearLay(hArg);
        }
    });
    return false;
}

bool Trans::dump_lay(Table& hArg) {
    const Trace& myTrace = context_.myTrace;
    myTrace(QString(40, u'-'), TraceLevel::Plain);
    myTrace(u"*** dump Layers"_s, TraceLevel::Debug);
    stack_.foreachLayers(hArg, [&](const Pages& layer) {
        myTrace(u"[%1 name:%2]"_s.arg(layer.pageClass().className(), layer.name()),
                TraceLevel::Debug);
        if (!layer.isSinglePage())
            myTrace(u"\tback"_s + layer.back().dump(), TraceLevel::Info);
        myTrace(u"\tfore"_s + layer.fore().dump(), TraceLevel::Info);
    });
    return false;
}

bool Trans::stats(Table& hArg) {
    if (!stats_) {
        stats_ = std::make_shared<StatsPanel>(context_.stage.loop());
        sprCover->addChild(stats_);
        // On first showing without `left`, the overlay's text moves right to make room for the
        // panel. The panel draws itself in its constructor, so it already has a width.
        if (!hArg.has(u"left"))
            overlay_.field()->setX(overlay_.field()->x() + stats_->width());
    }
    // The present position is the default, so a later [stats] with only `top` leaves the
    // horizontal place alone.
    stats_->setX(argChk_Num(hArg, u"left", stats_->x()));
    stats_->setY(argChk_Num(hArg, u"top", stats_->y()));
    return false;
}

Table Trans::hPics() const {
    Table names;
    for (const Pages* layer : stack_.all()) {
        for (const Side side : {Side::Fore, Side::Back}) {
            if (const auto* page = dynamic_cast<const GrpLayer*>(&layer->page(side)))
                page->hPics(names);
        }
    }
    return names;
}

void Trans::recordAMF(const Table& hArg, Table& records) const {
    recordLayers(stack_, hArg, records);
}

void Trans::checkAMF(const Table& records) const {
    checkLayerRecords(stack_, records);
}

void Trans::playbackAMF(LoadMng& group, const Table& records) {
    // Left running, the tween would later call showFore() on layers that the playback has just
    // restored.
    transition_.finish();
    playbackLayers(stack_, group, records);
}

void Trans::snapshotWithPlugin(QImage& bitmap, Table& hArg) const {
    // One side serves for every layer here, whereas a transition's second picture mixes back and
    // fore pages.
    const Side side = argChk_page(hArg);
    drawEntries(bitmap, stack_.sortLayers(hArg.text(u"layer"), hArg.text(u"plugin")),
                [side](const Pages&) { return side; });
}

void Trans::redrawCover(bool rotated) {
    const RunFacts& facts = context_.facts;
    const QSize screen = context_.stage.loop().host().facts().screen;
    const int spareW = screen.width() - facts.stageW;
    const int spareH = screen.height() - facts.stageH;
    sprCover->setVisible(spareW > 0 || spareH > 0);
    // On these systems the cover's visibility is still updated, but no bars are drawn.
    if (!sprCover->visible() || facts.osName == u"WIN" || facts.osName == u"MAC")
        return;

    // With `rotated`, x and y swap, as do width and height. For a 1280x720 stage on a 1280x1000
    // screen, the bar at (0,720) sized 1280x280 becomes one at (720,0) sized 280x1280; taking the
    // stage away leaves (720,720) sized 280x560.
    const auto fill = [&](QRect bar) {
        // Whichever way the host counts its screen, the stage itself is never covered.
        const QRegion turned = rotated ? QRect(bar.y(), bar.x(), bar.height(), bar.width()) : bar;
        for (const QRect part : turned - QRect(0, 0, facts.stageW, facts.stageH))
            sprCover->fillRect(part, Qt::black);
    };
    sprCover->clearDrawing();
    // This bar has the full screen height and the next the full screen width, so the corner
    // between them is filled when both are needed.
    if (spareW > 0)
        fill(QRect(facts.stageW, 0, spareW, screen.height()));
    if (spareH > 0)
        fill(QRect(0, facts.stageH, screen.width(), spareH));
}

} // namespace kv
