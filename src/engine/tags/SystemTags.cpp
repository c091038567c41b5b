#include "engine/tags/SystemTags.h"

#include "engine/Dates.h"
#include "engine/Descriptor.h"
#include "engine/Names.h"
#include "engine/ScriptState.h"
#include "layers/GrpButton.h"
#include "layers/LayerStack.h"
#include "layers/TxtLayer.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"
#include "runtime/loop/Keys.h"
#include "script/Attributes.h"

namespace kv {

namespace {

constexpr double kCursorIdleTime = 2000; // ms
constexpr unsigned kFirstVersionWithReleaseOutside = 13;

} // namespace

SystemTags::SystemTags(Uses uses) : uses_(uses) {
    uses_.hTag.set(this, {{u"toggle_full_screen", &SystemTags::toggle_full_screen},
                          {u"mouse", &SystemTags::mouse},
                          {u"set_focus", &SystemTags::set_focus},
                          {u"navigate_to", &SystemTags::navigate_to},
                          {u"log", &SystemTags::log}});
    if (uses_.stage.loop().host().facts().hasCursor)
        thMouseHide.emplace(uses_.stage, kCursorIdleTime,
                            uses_.facts.swfVersion >= kFirstVersionWithReleaseOutside);
}

bool SystemTags::toggle_full_screen(Table& hArg) {
    // One listener serves all keys: two for the same key would undo each other.
    if (const QString key = hArg.text(u"key"); !key.isEmpty()) {
        fullScreenKeys_.insert(key);
        if (!onKeyDown_)
            onKeyDown_ = uses_.stage.listen(events::keyDown, [this](Event& event) {
                if (fullScreenKeys_.contains(keyName(event.as<KeyboardEvent>()->key)))
                    toggleFullScreen();
            });
        return false;
    }

    toggleFullScreen();
    if (uses_.facts.osName == u"WIN" && !uses_.stage.window().isFullScreen())
        uses_.hTag.call(u"window", {{u"x", windowedPosition_.x()},
                                    {u"y", windowedPosition_.y()},
                                    {u"width", uses_.facts.stageW},
                                    {u"height", uses_.facts.stageH}});
    return false;
}

void SystemTags::toggleFullScreen() {
    Window& window = uses_.stage.window();
    const bool entering = !window.isFullScreen();
    if (entering)
        windowedPosition_ = window.position();
    window.setFullScreen(entering);
    uses_.tmp.set(names::displayState, entering ? u"fullScreenInteractive"_s : u"normal"_s);
}

bool SystemTags::mouse(Table& hArg) {
    if (!thMouseHide)
        return false;
    if (hArg.has(u"visible"))
        uses_.stage.window().setCursorVisible(argChk_Boolean(hArg, u"visible", true));
    if (hArg.has(u"autohide"))
        thMouseHide->pause(!argChk_Boolean(hArg, u"autohide", true));
    if (hArg.has(u"cursor"))
        uses_.stage.setCursor(hArg.text(u"cursor"));
    return false;
}

bool SystemTags::set_focus(Table& hArg) {
    Stage& stage = uses_.stage;
    const QString to = requiredText(hArg, u"set_focus", u"to");
    if (to == u"null") {
        stage.setFocus(&stage);
        return false;
    }

    std::vector<DisplayObject*> candidates;
    uses_.layers.foreachLayers(hArg, [&](Pages& layer) {
        const auto* page = dynamic_cast<TxtLayer*>(&layer.getPage(hArg));
        if (page && page->visible() && page->enabled())
            std::ranges::copy(page->getButton(), std::back_inserter(candidates));
    });
    const auto count = std::ssize(candidates);
    if (count == 0)
        return false;

    // A focus that went with its object counts as the stage's.
    if (!stage.focus() || stage.focus() == &stage) {
        stage.setFocus(candidates.front());
    } else if (to == u"next" || to == u"prev") {
        const auto index = std::ranges::find(candidates, stage.focus()) - candidates.begin();
        if (index < count)
            stage.setFocus(candidates[(index + (to == u"next" ? 1 : count - 1)) % count]);
    } else if (const double index = parseInt(to); index >= 0 && index < double(count)) {
        stage.setFocus(candidates[std::size_t(index)]);
    }
    return false;
}

bool SystemTags::navigate_to(Table& hArg) {
    uses_.stage.loop().host().openUrl(requiredText(hArg, u"navigate_to", u"url"));
    return false;
}

bool SystemTags::log(Table& hArg) {
    Host& host = uses_.stage.loop().host();
    const QString entry = u"--- %1 [%2] os:%3 prj:%4\n%5\n"_s.arg(
        archiveDate(host.localTime()), uses_.state.where(), uses_.facts.osName,
        uses_.descriptor.filename, requiredText(hArg, u"log", u"text"));
    host.writeFile(host.folders().desktop + u"/log.txt"_s, entry.toUtf8(), true);
    return false;
}

} // namespace kv
