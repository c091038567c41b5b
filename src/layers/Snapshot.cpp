/*
 * Paints stack entries in the order given, later ones over earlier ones; pages are tested with
 * _visible(), since a transition hides their display objects.
 */
#include "layers/Snapshot.h"

#include "runtime/display/Compositor.h"

namespace kv {

void drawEntries(QImage& bitmap, const std::vector<StackEntry>& entries,
                 const std::function<Side(const Pages&)>& sideOf) {
    for (const StackEntry& entry : entries) {
        if (entry.plugin) {
            if (entry.plugin->visible())
                drawObject(bitmap, *entry.plugin);
        } else if (const ILayer& page = entry.layer->page(sideOf(*entry.layer)); page._visible()) {
            page.draw(bitmap);
        }
    }
}

} // namespace kv
