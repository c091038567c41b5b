/*
 * Shows trace lines in a half-transparent text field that is put on the stage hidden and appears
 * with the first line.
 */
#include "layers/DebugOverlay.h"

#include "runtime/display/Stage.h"

namespace kv {
namespace {

constexpr double kFontSize = 12;
constexpr double kLeading = 0.2 * kFontSize;
constexpr double kOpacity = 0.7;

} // namespace

DebugOverlay::DebugOverlay(Stage& stage)
    : tfDbg(std::make_shared<TextField>(TextField::Style{.fontFamily = u"_等幅,_typewriter"_s,
                                                         .size = kFontSize,
                                                         .leading = kLeading,
                                                         .background = Qt::white})) {
    tfDbg->setVisible(false);
    tfDbg->setAlpha(kOpacity);
    // The field lies over the stage, so it must not take the mouse from what is beneath it.
    tfDbg->setMouseEnabled(false);
    stage.addChild(tfDbg);
}

DebugOverlay::~DebugOverlay() {
    // The stage was given the field as a child, so letting go of tfDbg alone would not take it off
    // the screen.
    tfDbg->removeFromParent();
}

void DebugOverlay::myTrace(const QString& html) {
    tfDbg->appendHtml(html + u'\n');
    tfDbg->setVisible(true);
}

} // namespace kv
