/*
 * Carries out the tags for the title, size, frame rate, position and closing of the window. Sizes
 * go to the run facts, the tmp scope and the stage, while positions go to the sys scope and are
 * written out with the store. Whatever touches the native window first asks `hasNativeWindow`, so
 * the same script runs where there is none. [window] settles the stage size first, then places the
 * window, and announces the new size last.
 */
#include "engine/tags/WindowTags.h"

#include "assets/RunFacts.h"
#include "engine/Names.h"
#include "engine/Store.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"
#include "script/Attributes.h"

#include <cmath>

namespace kv {

namespace {

// A missing attribute and a number that is not finite both come back empty, so callers treat
// either as not given.
std::optional<double> finiteNumber(Table& hArg, Key name) {
    if (hArg.text(name).isEmpty())
        return std::nullopt;
    const double number = argChk_Num(hArg, name, kRequired);
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// The range is checked before the conversion to int, which drops the fraction: 640.9 becomes 640,
// while 0.5 is refused.
std::optional<int> side(Table& hArg, Key name) {
    const auto length = finiteNumber(hArg, name);
    if (length && (*length < 1 || *length > Stage::kLongestSide))
        throw Raised(u"[window] %1【%2】は1から%3までで指定して下さい"_s.arg(
            name.view(), numberToText(*length), QString::number(Stage::kLongestSide)));
    return length;
}

} // namespace

WindowTags::WindowTags(Uses uses) : uses_(std::move(uses)) {
    uses_.hTag.set(this, {{u"title", &WindowTags::title},
                          {u"window", &WindowTags::window},
                          {u"close", &WindowTags::close}});
}

bool WindowTags::hasNativeWindow() const {
    return uses_.facts.isAIR && uses_.stage.loop().host().facts().hasNativeWindow;
}

void WindowTags::notePosition() {
    const QPoint position = hasNativeWindow() ? uses_.stage.window().position() : QPoint();
    uses_.scopes.sys.merge({{names::windowX, position.x()}, {names::windowY, position.y()}});
}

// In full screen the stored position stays as it was, so the place the window had before is not
// overwritten.
void WindowTags::rememberPosition() {
    if (!hasNativeWindow() || uses_.stage.window().isFullScreen())
        return;
    notePosition();
    uses_.store.flush();
}

bool WindowTags::title(Table& hArg) {
    if (hasNativeWindow())
        uses_.stage.window().setTitle(requiredText(hArg, u"title", u"text"));
    return false;
}

bool WindowTags::window(Table& hArg) {
    RunFacts& facts = uses_.facts;
    Table& tmp = uses_.scopes.tmp;
    const bool fillsScreenByScaling =
        facts.osName == u"WIN" || facts.osName == u"MAC" || facts.osName == u"LNX";
    // `length` refers to the field in the facts, so a side that is not given keeps its value
    // there, and the stage can be handed both sides afterwards.
    const auto setSide = [&](Key attribute, int& length, Key variable, Key fullScreenVariable) {
        const auto given = side(hArg, attribute);
        if (!given)
            return;
        length = *given;
        tmp.set(variable, length);
        if (fillsScreenByScaling)
            tmp.set(fullScreenVariable, length);
    };
    setSide(u"width", facts.stageW, names::stageWidth, names::fullScreenWidth);
    setSide(u"height", facts.stageH, names::stageHeight, names::fullScreenHeight);
    uses_.stage.setSize({facts.stageW, facts.stageH});

    if (const auto rate = finiteNumber(hArg, u"framerate")) {
        uses_.stage.loop().setFrameRate(*rate);
        // Read back from the loop, so that scripts see the rate it holds and not merely the one
        // asked for.
        tmp.set(names::frameRate, uses_.stage.loop().frameRate());
    }
    if (hasNativeWindow())
        place(hArg);
    uses_.stageResized();
    return false;
}

void WindowTags::place(Table& hArg) {
    Window& window = uses_.stage.window();
    const QSize screen = uses_.stage.loop().host().facts().screen;
    const bool centring = argChk_Boolean(hArg, u"centering", false);
    // A centred window larger than the screen stays centred, its edges beyond the screen's; only
    // positions given by the script are kept on the screen.
    const auto coordinate = [&](Key attribute, Key variable, int now, int room, int length) {
        // With a screen 1920 wide, a window of 1280 gets 320 and one of 2000 gets -40.
        int value = int((room - length) * 0.5);
        if (!centring) {
            const auto given = finiteNumber(hArg, attribute);
            // An axis that is not given keeps its current coordinate and leaves the sys variable
            // alone, so x can be set without y.
            if (!given)
                return now;
            // Out of range means 0, not the nearest edge: on a screen 1920 wide, -5 and 2500 both
            // become 0, while 100.7 becomes 100.
            value = *given < 0 || *given > room ? 0 : int(*given);
        }
        uses_.scopes.sys.set(variable, value);
        return value;
    };
    const QPoint now = window.position();
    const QPoint position{
        coordinate(u"x", names::windowX, now.x(), screen.width(), window.size().width()),
        coordinate(u"y", names::windowY, now.y(), screen.height(), window.size().height())};
    // Without centring or a coordinate the window is not moved, though the store is still written.
    if (centring || hArg.has(u"x") || hArg.has(u"y"))
        window.move(position);
    uses_.store.flush();
}

bool WindowTags::close(Table& hArg) {
    if (!uses_.facts.isAIR)
        return false;
    if (uses_.facts.osName == u"AND") {
        uses_.stage.loop().host().quit();
        return false;
    }
    if (hasNativeWindow())
        uses_.stage.close();
    // Going on into [s] keeps the script from running past this tag while the window closes.
    return uses_.hTag.call(u"s", hArg);
}

} // namespace kv
