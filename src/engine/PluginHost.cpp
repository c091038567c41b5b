/*
 * Serves the loadplugin, unloadplugin and plugin tags. loadplugin puts a hidden container on the
 * stage, registers it and starts the load; when that ends, loaded calls start, which embeds the
 * fonts, swaps in the module's own root if there is a library for it, and runs init. The plugin
 * tag later shows, places and restacks the container. The table of plugins and the tmp variables
 * are shared with the rest of the engine, so loading and unloading must change both together.
 */
#include "engine/PluginHost.h"

#include "assets/Gateway.h"
#include "assets/LoadMng.h"
#include "engine/Diagnostics.h"
#include "engine/ModuleLibrary.h"
#include "layers/LayerStack.h"
#include "layers/Positioning.h"
#include "runtime/loop/Host.h"
#include "runtime/movie/MovieClip.h"
#include "script/Attributes.h"
#include "text/GlyphCheck.h"

#include <cmath>

namespace kv {

namespace {

// In dive and ride, "plg:clock" means the plugin clock, while a plain "clock" means a layer.
constexpr QStringView kPluginPrefix = u"plg:";

// For fn "clock" the two variables are const.kv.plg.clock and const.kv.plg.clock.visible.
QString loadedVariable(const QString& fn) {
    return u"const.kv.plg."_s + fn;
}

QString visibleVariable(const QString& fn) {
    return loadedVariable(fn) + u".visible"_s;
}

// Null when the content has no timeline, as with a picture or a module root that is a plain
// Sprite.
MovieClip* timelineOf(const Loader& container) {
    return dynamic_cast<MovieClip*>(container.content().get());
}

MoviePtr movieOf(const Loader& container) {
    if (const auto* root = dynamic_cast<MovieRoot*>(container.content().get()))
        return root->movie();
    const auto* old = dynamic_cast<OldMovieRoot*>(container.content().get());
    return old ? old->movie() : nullptr;
}

// The timeline is stopped by hand because roots_ keeps a module's root alive after its container
// lets go of it.
void release(Loader& container) {
    if (MovieClip* timeline = timelineOf(container))
        timeline->stop();
    container.removeFromParent();
    container.unload();
}

} // namespace

PluginHost::PluginHost(Uses uses) : uses_(std::move(uses)) {
    uses_.hTag.set(this, {{u"loadplugin", &PluginHost::loadplugin},
                          {u"unloadplugin", &PluginHost::unloadplugin},
                          {u"plugin", &PluginHost::plugin}});
}

PluginHost::~PluginHost() {
    // The shared table is emptied first, so nothing that runs during a release can find a plugin
    // that is half gone.
    for (const auto& entry : std::exchange(uses_.hPlugin, {}))
        release(*entry.second);
}

bool PluginHost::loadplugin(Table& hArg) {
    const QString fn = requiredText(hArg, u"loadplugin", u"fn");
    if (uses_.hPlugin.contains(fn))
        throw Raised(u"[loadplugin] fn【%1】はロード済みです"_s.arg(fn));
    const double index = argChk_Num(hArg, u"index", kInfinity);
    const bool join = argChk_Boolean(hArg, u"join", true);

    LoadMng group(uses_.gateway);
    // The callback holds its own copy of the attributes, since the load may end after this tag has
    // returned.
    const auto container = group.getLoader(
        fn, lifetime_.guard([this, hArg](Loader& loader) { loaded(loader, hArg); }));
    // Tested before anything is registered, so a refused fn leaves no entry, variable or child
    // behind.
    if (!container)
        throw Raised(
            u"[loadplugin] fn【%1】はプラグインとして読み込める形式ではありません"_s.arg(fn));
    container->setVisible(false);
    container->setName(u"p:"_s + fn);
    // Without an index the default is infinity, which puts the container on top of all present
    // children.
    uses_.stage.addChildAt(container,
                           std::isfinite(index) ? toInt32(index) : uses_.stage.numChildren());

    uses_.hPlugin[fn] = container;
    uses_.tmp.set(loadedVariable(fn), true);
    // A function rather than a stored value: each read asks the container, so the plugin tag need
    // not update it.
    uses_.tmp.set(visibleVariable(fn),
                  Value::function([shown = container.get()] { return shown->visible(); }));
    if (join)
        group.join();
    group.start();
    return join;
}

// Takes the attributes by value, as start and the module write KvLib and ErrMes into them. A
// failure is only reported; the plugin stays registered and can still be unloaded.
void PluginHost::loaded(Loader& container, Table hArg) {
    if (const auto failure = start(container, hArg))
        uses_.diagnostics.myTrace(
            uses_.diagnostics.mkErrMesLine(u"[loadplugin] initに失敗しました "_s + *failure));
}

// Gives nothing on success, which includes a plugin that has no code. The steps depend on their
// order, since the module's root replaces the movie that the first ones look at.
std::optional<QString> PluginHost::start(Loader& container, Table& hArg) {
    const QString fn = hArg.text(u"fn");
    std::optional<unsigned> errorsBefore; // once init runs
    try {
        // Must come before setContent: the fonts are found through the movie root, which a
        // module's own root replaces.
        embedFonts(fn, container);
        const bool isMovie = dynamic_cast<Sprite*>(container.content().get()) != nullptr;
        const QString& folder = uses_.stage.loop().host().folders().modules;
        // Only a movie can have code, so no library is looked for beside a picture. With no
        // factory, the movie itself stays as the content.
        if (const ModuleFactory factory = isMovie ? openModuleLibrary(folder, getFn(fn)) : nullptr)
            container.setContent(roots_.emplace_back(factory(uses_.stage)));

        // Asked anew, since the content may now be the module's root and no longer the movie.
        auto* const module = dynamic_cast<Module*>(container.content().get());
        MovieClip* const timeline = timelineOf(container);
        if (timeline || !isMovie)
            uses_.gateway.adjustRetinaSize(fn, container);
        // Centring follows the size adjustment, because the centre depends on the final size.
        setXYCenter(uses_.facts, container);
        // The container is still hidden; the plugin tag starts the timeline when it shows it.
        if (timeline)
            timeline->stop();

        hArg.set(u"KvLib", uses_.lib);
        // Counted right before init, so an error printed earlier is not taken for the module's
        // reason.
        errorsBefore = uses_.diagnostics.errorCount();
        if (!module || module->init(hArg))
            return std::nullopt;
        return u"ErrMes:\n"_s + hArg.text(u"ErrMes");
    } catch (const std::exception& failure) {
        if (!isRaised(failure))
            return describe(failure, u"例外:\n"_s);
        // Module::fail prints its message and throws an empty one. If the count was 3 before init
        // and is 4 now, the last printed error becomes the text.
        QString text = messageOf(failure);
        // A module that printed why it fails throws nothing more, and the report must say it.
        if (text.isEmpty() && errorsBefore && uses_.diagnostics.errorCount() != *errorsBefore)
            text = uses_.diagnostics.lastError();
        return u"エラー:\n"_s + text;
    }
}

// Runs once per load. A font that cannot be embedded costs only a warning; the others are held in
// fonts_ under fn until the plugin is unloaded.
void PluginHost::embedFonts(const QString& fn, const Loader& container) {
    const MoviePtr movie = movieOf(container);
    if (!movie)
        return;
    for (const MovieFont& font : movie->fonts) {
        if (auto embedded = uses_.stage.fonts().embed(font.name, font.data, font.bold, font.italic))
            fonts_.emplace(fn, std::move(embedded));
        else
            uses_.diagnostics.myTrace(
                u"[loadplugin] fn【%1】のフォント【%2】を読み込めません"_s.arg(fn, font.name),
                TraceLevel::Warning);
    }
    uses_.glyphCheck.resetFontEnum(fn);
}

// Unloading a name that is not loaded does nothing. The extracted entry keeps the container alive
// to the end of the block.
bool PluginHost::unloadplugin(Table& hArg) {
    const QString fn = requiredText(hArg, u"unloadplugin", u"fn");
    if (const auto entry = uses_.hPlugin.extract(fn)) {
        // The variables go before the release, as the visible one reaches the container through a
        // bare pointer.
        uses_.tmp.remove(loadedVariable(fn));
        uses_.tmp.remove(visibleVariable(fn));
        release(*entry.mapped());
        fonts_.erase(fn);
        uses_.glyphCheck.resetFontEnum(fn);
    }
    return false;
}

bool PluginHost::plugin(Table& hArg) {
    const QString name = requiredText(hArg, u"plugin", u"name");
    Loader& container = uses_.layers.getPlugin(name, u"[plugin] "_s);
    if (hArg.has(u"touch"))
        uses_.stage.moveToTop(container);
    // Scripts give coordinates in unscaled units. On a retina screen with a rate of 2, left=100
    // becomes 200, unless the search table's chkRetina holds for this name.
    const double rate = uses_.facts.isRetina && !uses_.gateway.searchTable().chkRetina(name)
                            ? uses_.facts.retinaRate
                            : 1;
    // A missing or empty attribute gives nothing, which is not the same as 0: only 0 moves the
    // container to the edge.
    const auto coordinate = [&](Key key) {
        return hArg.text(key).isEmpty() ? std::nullopt
                                        : std::optional(argChk_Num(hArg, key, 0) * rate);
    };
    const auto left = coordinate(u"left");
    const auto top = coordinate(u"top");
    restack(container, name, hArg);
    setLook(hArg, container);

    // Leaving out visible means true, so a bare [plugin name=clock] shows a hidden plugin.
    const bool visible = argChk_Boolean(hArg, u"visible", true);
    // Only a real change acts on the timeline, so repeating visible=true does not rewind a plugin
    // that is already playing.
    if (visible != container.visible()) {
        if (visible && !left && !top)
            setXYCenter(uses_.facts, container);
        if (MovieClip* timeline = timelineOf(container))
            visible ? timeline->gotoAndPlay(1) : timeline->stop();
        container.setVisible(visible);
    }
    // Comes after the centring, so a coordinate that was not given keeps the centred or the
    // present value.
    container.setPosition({left.value_or(container.x()), top.value_or(container.y())});
    return false;
}

// At most one rule applies: float wins over index, and index over dive and ride.
void PluginHost::restack(Loader& container, const QString& name, Table& hArg) {
    Stage& stage = uses_.stage;
    if (hArg.has(u"float")) {
        stage.moveToTop(container);
    } else if (hArg.has(u"index")) {
        // An index of 0 leaves the order as it is.
        if (const int index = toInt32(argChk_Num(hArg, u"index", 0)))
            stage.setChildIndex(container, index);
    } else if (hArg.has(u"dive") || hArg.has(u"ride")) {
        int index = indexToDiveOrRide(name, hArg.text(u"dive", hArg.text(u"ride")));
        // The cap covers a target that is already on top: with 5 children and the target at 4, 5
        // is brought back to 4. For dive, taking the container out from below shifts the target
        // down: from 0 to a target at 2, index 1 lands right under it.
        if (hArg.has(u"ride"))
            index = std::min(index + 1, stage.numChildren() - 1);
        else if (index > stage.childIndex(container))
            --index;
        stage.setChildIndex(container, index);
    }
}

// A layer has two pages on the stage and the lower one counts: pages at 3 and 7 give 3.
int PluginHost::indexToDiveOrRide(const QString& name, const QString& target) const {
    if (target.isEmpty())
        throw Raised(
            u"[plugin] 属性 dive(ride)【%1】が不正です。レイヤーがありません"_s.arg(target));
    if (!target.startsWith(kPluginPrefix))
        return std::min(uses_.stage.childIndex(uses_.layers.getLayerDO(target, true)),
                        uses_.stage.childIndex(uses_.layers.getLayerDO(target, false)));
    const QString other = target.sliced(kPluginPrefix.size());
    if (other == name)
        throw Raised(
            u"[plugin] nameとdive(ride)で指定されたプラグイン【%1】が同じです"_s.arg(other));
    if (!uses_.hPlugin.contains(other))
        throw Raised(
            u"[plugin] dive(ride)で指定されたプラグイン【%1】がロードされていません"_s.arg(other));
    return uses_.stage.childIndex(*uses_.hPlugin.at(other));
}

} // namespace kv
