/*
 * Judges from the run and system facts whether a press is a tap, and gives tags that cannot work a
 * handler that only returns false.
 */
#include "engine/Variants.h"

#include "assets/RunFacts.h"
#include "runtime/loop/Host.h"
#include "script/TagTable.h"

namespace kv {

bool isPlayedByTouch(const RunFacts& facts, const SystemFacts& system) {
    return system.hasTouch && facts.osName != u"WIN" && facts.osName != u"MAC";
}

void disableUnavailableTags(TagTable& hTag, const RunFacts& facts, const SystemFacts& system) {
    const auto disable = [&](std::initializer_list<Key> tags) {
        for (const Key tag : tags)
            hTag.set(tag, [](Table&) { return false; });
    };
    disable({u"update_check"});
    // The window is looked at only under AIR, where unzip keeps its handler even without one.
    if (!facts.isAIR)
        disable({u"unzip", u"import", u"export", u"log"});
    else if (!system.hasNativeWindow)
        disable({u"unloadplugin", u"import", u"export", u"log"});
}

} // namespace kv
