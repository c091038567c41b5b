/*
 * Creates layers, finds them by name and moves them among the stage's children. The map hPages
 * owns the layers, while vctPages points at the same ones, sorted by the stage index of their fore
 * pages, and serves lookups and listings. The vector does not notice moves on the stage, so code
 * that moves pages has to finish with rebuildLayerRankInfo, which sorts it again and lifts the
 * topmost objects back up.
 */
#include "layers/LayerStack.h"

#include "core/Error.h"
#include "runtime/display/Stage.h"
#include "script/Attributes.h"

#include <algorithm>

namespace kv {
namespace {

constexpr QStringView kPluginPrefix = u"plg:";

} // namespace

// Splitting an empty string would give one empty name instead of none.
QStringList splitNames(const QString& list) {
    return list.isEmpty() ? QStringList() : list.split(u',');
}

LayerStack::LayerStack(PageContext& context, std::vector<DisplayObjectPtr> topmost)
    : context_(context), topmost_(std::move(topmost)) {}

Pages& LayerStack::add_lay(const Table& hArg) {
    const QString name = requiredText(hArg, u"add_lay", u"layer");
    if (name.contains(u','))
        throw Raised(u"[add_lay] layer名に「,」は使えません"_s);
    if (hPages.contains(name))
        throw Raised(u"[add_lay] layer【%1】は定義済みです"_s.arg(name));
    const QString className = requiredText(hArg, u"add_lay", u"class");
    const auto known = classes_.find(className);
    if (known == classes_.end())
        throw Raised(u"[add_lay] 属性 class【%1】が不正です"_s.arg(className));
    PageClass& pageClass = *known->second;
    if (!pageClass.isAvailable())
        throw Raised(u"[add_lay] 属性 class【%1】が使えない環境です"_s.arg(className));

    // The checks above change nothing, so a refused tag leaves the stack as it was. The map builds
    // the layer in place, as Pages cannot be copied, and its nodes do not move, which keeps the
    // pointers in vctPages valid.
    Pages& layer = hPages.try_emplace(name, name, context_.stage, pageClass).first->second;
    vctPages.push_back(&layer);
    // This hook may look the layer up by name, so the layer must be in vctPages already.
    pageClass.layerAdded(layer);
    context_.fncLetAs(layer);
    rebuildLayerRankInfo();
    return layer;
}

// The first of float, index and dive that applies wins; float=false falls through to the other
// two.
void LayerStack::reorder(Pages& layer, Table& hArg) {
    Stage& stage = context_.stage;
    const auto moveTo = [&](int index) {
        stage.setChildIndex(layer.fore().object(), index);
        stage.setChildIndex(layer.back().object(), index);
    };

    if (argChk_Boolean(hArg, u"float", false)) {
        // The back page goes first so that the fore page ends above it.
        stage.moveToTop(layer.back().object());
        stage.moveToTop(layer.fore().object());
    } else if (hArg.has(u"index")) {
        const int index = toInt32(argChk_Num(hArg, u"index", 0));
        // Index 0 counts as no move, so the order is left alone.
        if (index == 0)
            return;
        moveTo(index);
    } else if (hArg.has(u"dive")) {
        // A transition or a bookmark may have parted the two pages, so each finds its own way.
        const QString dive = hArg.text(u"dive");
        for (ILayer* page : {&layer.back(), &layer.fore()}) {
            // Looked up afresh for each page, because moving the back page may shift the target.
            const int target = diveIndex(layer, dive);
            // Taking a page out from below the target lowers the target by one. With back at 0,
            // fore at 1 and the target at 2, back goes to 1 and fore drops to 0; then fore goes to
            // 1 and back drops to 0, so the pair ends right under the target, fore above back.
            stage.setChildIndex(page->object(), target > indexOf(*page) ? target - 1 : target);
        }
    } else {
        return;
    }
    rebuildLayerRankInfo();
}

int LayerStack::diveIndex(const Pages& layer, const QString& dive) const {
    if (dive.startsWith(kPluginPrefix)) {
        return context_.stage.childIndex(
            getPlugin(dive.mid(kPluginPrefix.size()), u"[lay] diveで指定された"_s));
    }
    if (dive == layer.name())
        throw Raised(u"[lay] 属性 layerとdiveが同じ【%1】です"_s.arg(dive));
    const Pages* target = find(dive);
    if (!target)
        throw Raised(u"[lay] 属性 dive【%1】が不正です。レイヤーがありません"_s.arg(dive));
    // The lower of the two pages, so that the diving layer ends beneath both.
    return std::min(indexOf(target->fore()), indexOf(target->back()));
}

void LayerStack::rebuildLayerRankInfo() {
    std::ranges::sort(vctPages, {}, [this](const Pages* layer) { return indexOf(layer->fore()); });
    // Each object lands above the one before it, so the last in the list ends highest.
    for (const DisplayObjectPtr& object : topmost_)
        context_.stage.moveToTop(*object);
}

QStringList LayerStack::getvctLayName() const {
    QStringList names;
    for (const Pages* layer : vctPages)
        names += layer->name();
    return names;
}

Pages* LayerStack::find(const QString& name) const {
    const auto found = std::ranges::find(vctPages, name, &Pages::name);
    return found == vctPages.end() ? nullptr : *found;
}

Pages& LayerStack::get(const QString& name) const {
    if (Pages* layer = find(name))
        return *layer;
    throw Raised(u"getLayerDO() レイヤ【%1】がありません"_s.arg(name));
}

Pages& LayerStack::argChk_layer(Table& hArg, const QString& def) const {
    const QString name = hArg.text(u"layer", def);
    Pages* layer = find(name);
    if (!layer)
        throw Raised(u"属性 layer【%1】が不正です。レイヤーがありません"_s.arg(name));
    // Written back so that later readers of hArg, such as failWrongClass, see the default name
    // too.
    hArg.set(u"layer", name);
    return *layer;
}

DisplayObject& LayerStack::getLayerDO(const QString& layer, bool fore) const {
    return get(layer).page(fore ? Side::Fore : Side::Back).object();
}

void LayerStack::failWrongClass(const Table& hArg, const QString& className) {
    throw Raised(u"[%1] %2は%3ではありません"_s.arg(tagName(hArg), hArg.text(u"layer"), className));
}

Loader& LayerStack::getPlugin(const QString& name, const QString& prefix) const {
    const auto found = context_.hPlugin.find(name);
    if (found == context_.hPlugin.end())
        throw Raised(u"%1プラグイン【%2】がロードされていません"_s.arg(prefix, name));
    return *found->second;
}

void LayerStack::foreachLayers(const Table& hArg, const std::function<void(Pages&)>& visit) const {
    const QStringList listed = splitNames(hArg.text(u"layer"));
    // Runs over a list of names and not over vctPages, so `visit` may reorder layers meanwhile. A
    // given list keeps its own order, and a name listed twice is visited twice.
    for (const QString& name : listed.isEmpty() ? getvctLayName() : listed) {
        Pages* layer = find(name);
        if (!layer)
            throw Raised(u"存在しないlayer【%1】です"_s.arg(name));
        visit(*layer);
    }
}

std::vector<StackEntry> LayerStack::sortLayers(const QString& layers,
                                               const QString& plugins) const {
    std::vector<StackEntry> entries;
    for (const QString& name : layers.isEmpty() ? getvctLayName() : splitNames(layers))
        entries.push_back({name, &get(name)});
    for (const QString& name : splitNames(plugins))
        entries.push_back({name, nullptr, &getPlugin(name, u"[plugin] "_s)});
    return sorted(std::move(entries));
}

void LayerStack::foreachLayAndPlg(const std::function<void(const StackEntry&)>& visit) const {
    std::vector<StackEntry> entries;
    for (Pages* layer : vctPages)
        entries.push_back({layer->name(), layer});
    for (const auto& [name, container] : context_.hPlugin)
        entries.push_back({name, nullptr, container.get()});
    // The order is settled before the first visit, so moves made by `visit` do not affect it.
    for (const StackEntry& entry : sorted(std::move(entries)))
        visit(entry);
}

std::vector<StackEntry> LayerStack::sorted(std::vector<StackEntry> entries) const {
    // An entry without a layer must have a plugin, which is dereferenced here.
    std::ranges::sort(entries, {}, [this](const StackEntry& entry) {
        return entry.layer ? indexOf(entry.layer->fore())
                           : context_.stage.childIndex(*entry.plugin);
    });
    return entries;
}

int LayerStack::indexOf(ILayer& page) const {
    return context_.stage.childIndex(page.object());
}

} // namespace kv
