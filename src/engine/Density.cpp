/*
 * Decides the scale rate, the high-density flag and the file name tail in RunFacts. Detection from
 * the descriptor and screen sets all three; fitting to the screen later overwrites the rate and
 * flag but leaves the tail alone.
 */
#include "engine/Density.h"

#include "engine/Descriptor.h"
#include "runtime/loop/Host.h"

#include <QFileInfo>

namespace kv {

namespace {

// The screens of the first phones and tablets, which are not high-density whatever is asked for.
constexpr double kPlainDpi = 163;
constexpr int kPlainPhoneWidth = 480;
constexpr int kPlainTabletSide = 768;
constexpr int kWidestAt2x = 1536;
constexpr double kLargePhoneRate = 2.58;

} // namespace

void detectHighDensity(RunFacts& facts, Host& host, const Descriptor& descriptor) {
    const QSize screen = host.facts().screen;
    const bool isIos = facts.osName == u"IOS";
    // On iOS the density alone decides, and exactly 163 still counts as plain. Elsewhere a width
    // of 480 or a side of 768 is plain, while 1080 by 1920 is dense.
    const bool isDense = isIos ? host.facts().screenDpi > kPlainDpi
                               : screen.width() > kPlainPhoneWidth &&
                                     screen.width() != kPlainTabletSide &&
                                     screen.height() != kPlainTabletSide;
    facts.isRetina = descriptor.isModern() && descriptor.wantsHighDensity && isDense;
    if (!facts.isRetina)
        return;
    facts.retinaRate = 2;
    facts.retinaFnTail = u"@2x"_s;
    if (screen.width() > kWidestAt2x &&
        QFileInfo::exists(host.folders().application + u"/Default-414w-736h@3x.png"_s)) {
        // The cast keeps the fraction: a screen 2000 wide over a window 800 wide gives 2.5.
        facts.retinaRate =
            isIos ? kLargePhoneRate : double(screen.width()) / host.window().size().width();
        facts.retinaFnTail = u"@3x"_s;
    }
}

void scaleToFit(RunFacts& facts, QSizeF screen, QSizeF content) {
    facts.retinaRate =
        std::min(screen.width() / content.width(), screen.height() / content.height());
    facts.isRetina = facts.retinaRate != 1;
}

void fitToScreen(RunFacts& facts, Host& host, QSizeF screen, QSizeF logical) {
    const QSizeF window = host.window().size();
    // A 1280 by 800 window on a 1366 by 768 screen is bounded to 1280 by 768, which differs, so
    // the rate becomes 768 / 800 = 0.96.
    if (facts.osName == u"AND")
        scaleToFit(facts, screen, logical);
    else if ((facts.osName == u"WIN" || facts.osName == u"MAC") && host.facts().hasNativeWindow &&
             window.boundedTo(screen) != window)
        scaleToFit(facts, screen, window);
}

} // namespace kv
