/*
 * Keeps the stage, the run facts and the script's constants in step with the way the screen is
 * held. A notice of a turn is stored in pending_, and applyPending() uses it up, either at once
 * during a wait or when ScriptEvents announces the next one. The new size is worked out first, and
 * the background, variables and transition pictures follow from it.
 */
#include "engine/ScreenRotation.h"

#include "assets/Config.h"
#include "engine/Density.h"
#include "engine/Names.h"
#include "engine/ScriptEvents.h"
#include "layers/Trans.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"

namespace kv {

namespace {

constexpr unsigned kFirstVersionThatTurns = 11;

bool isSideways(const QString& orientation) {
    return orientation == u"rotatedLeft" || orientation == u"rotatedRight";
}

} // namespace

ScreenRotation::ScreenRotation(Uses uses) : uses_(uses) {
    // Without these listeners pending_ stays empty, so the rest of the class does nothing.
    if (!uses_.facts.isAIR || uses_.facts.swfVersion < kFirstVersionThatTurns)
        return;
    const EventType notice =
        uses_.facts.osName == u"IOS" ? events::orientationChanging : events::orientationChange;
    listeners_.add(*uses_.root.stage(), notice, [this](Event& event) {
        const auto& turn = *event.as<OrientationEvent>();
        // Turns that pile up between waits become one: default to rotatedLeft and then to
        // upsideDown is kept as default to upsideDown.
        pending_ = Turn{pending_ ? pending_->before : turn.before, turn.after};
        // During a wait aboutToWait has already gone out, so the turn would otherwise lie until
        // the following one.
        if (uses_.events.isWaiting())
            applyPending();
    });
    listeners_.add(uses_.events, events::aboutToWait, [this](Event&) { applyPending(); });
}

void ScreenRotation::applyPending() {
    if (!pending_)
        return;
    const auto [before, after] = *std::exchange(pending_, std::nullopt);
    RunFacts& facts = uses_.facts;
    Stage& stage = *uses_.root.stage();
    Host& host = stage.loop().host();

    QSizeF screen = host.facts().screen, logical(uses_.config.width, uses_.config.height);
    // The reported size may still be for the other way up. For a turn to rotatedLeft, 1080 by 1920
    // becomes 1920 by 1080, while 1920 by 1080 is left alone.
    if ((screen.width() > screen.height()) != isSideways(after))
        screen.transpose();
    if (isSideways(after))
        logical.transpose();
    const bool isIos = facts.osName == u"IOS";
    isIos ? scaleToFit(facts, screen, logical) : fitToScreen(facts, host, screen, logical);

    // The rate is read after the fit, which is handed the facts. A logical size of 800 by 600 at
    // rate 2 makes a stage of 1600 by 1200.
    const QSizeF size = logical * facts.retinaRate;
    stage.setSize({toInt32(size.width()), toInt32(size.height())});
    facts.stageW = stage.size().width();
    facts.stageH = stage.size().height();
    // The fill takes its area from the stage, so it has to come after setSize().
    drawBgColor(uses_.root, uses_.config);
    uses_.tmp.merge({{names::retinaRate, facts.retinaRate},
                     {names::isRetina, facts.isRetina},
                     {names::stageWidth, facts.stageW},
                     {names::stageHeight, facts.stageH},
                     {u"const.StageOrientationEvent.afterOrientation", after},
                     {u"const.StageOrientationEvent.beforeOrientation", before}});
    uses_.trans.resizeCache();
    // On iOS a half turn, such as default to upsideDown, passes false because the stage keeps its
    // shape.
    uses_.trans.redrawCover(!isIos || isSideways(before) != isSideways(after));
}

void drawBgColor(Sprite& root, const Config& config) {
    if (!config.bgColor)
        return;
    root.clearDrawing();
    root.fillRect(QRect({}, root.stage()->size()), QColor::fromRgb(*config.bgColor));
}

} // namespace kv
