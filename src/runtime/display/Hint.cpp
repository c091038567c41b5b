/*
 * Keeps one text field on the stage and reuses it for each note: show() raises, fills and reveals
 * it, hide() only makes it invisible.
 */
#include "runtime/display/Hint.h"

#include "runtime/display/Stage.h"

namespace kv {
namespace {

// An empty line above and below the text, pulled close by the leading, is the margin.
constexpr double kLeading = -9;
constexpr double kOpacity = 0.7;

} // namespace

Hint::Hint(Stage& stage)
    : stage_(stage),
      tfHint(std::make_shared<TextField>(TextField::Style{.fontFamily = u"_ゴシック,_typewriter"_s,
                                                          .leading = kLeading,
                                                          .background = QColor(0xEFEDDD),
                                                          .border = QColor(0xEEEEEE)})) {
    tfHint->setVisible(false);
    tfHint->setAlpha(kOpacity);
    // Lets the pointer reach what lies beneath, so a note that appears under it does not take the
    // hover from its button.
    tfHint->setMouseEnabled(false);
    stage.addChild(tfHint);
}

Hint::~Hint() {
    tfHint->removeFromParent();
}

DisplayObject& Hint::show(const QString& text) {
    // Children added since the last call would otherwise cover it.
    stage_.moveToTop(*tfHint);
    tfHint->setText(u'\n' + text + u'\n');
    tfHint->setVisible(true);
    return *tfHint;
}

void Hint::hide() {
    tfHint->setVisible(false);
}

} // namespace kv
