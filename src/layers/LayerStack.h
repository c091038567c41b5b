#pragma once

// Every layer by name, and their order on the stage among the modules' containers. The stage's own
// child list is the truth about the order; no layer is ever removed.
//
// A list of layers or modules is names separated by commas. An empty list of layers means all of
// them, bottom to top; an empty list of modules means none.

#include "layers/PageContext.h"
#include "layers/Pages.h"

#include <QStringList>

namespace kv {

// A layer or a module, as they are met going up the stage.
struct StackEntry {
    QString name;
    Pages* layer = nullptr;
    Loader* plugin = nullptr;
};

class LayerStack {
public:
    // `topmost` are children of the stage that go back above everything, in this order, whenever
    // the order changes.
    LayerStack(PageContext& context, std::vector<DisplayObjectPtr> topmost);

    PageContext& context() const { return context_; }

    // Makes `name` a class that [add_lay] knows. T is constructed from this stack and `arguments`.
    template <std::derived_from<PageClass> T, typename... Arguments>
    T& addPageClass(const QString& name, Arguments&&... arguments) {
        auto& made = classes_[name] =
            std::make_unique<T>(*this, std::forward<Arguments>(arguments)...);
        return static_cast<T&>(*made);
    }

    Pages& add_lay(const Table& hArg);
    // Moves a layer as `float`, `index` or `dive` says, if any of them does.
    void reorder(Pages& layer, Table& hArg);
    // To be called after pages have been moved on the stage.
    void rebuildLayerRankInfo();

    // Bottom to top.
    const std::vector<Pages*>& all() const { return vctPages; }
    QStringList getvctLayName() const;
    Pages* find(const QString& name) const;
    // The layer that the attribute `layer` names, which is written back.
    Pages& argChk_layer(Table& hArg, const QString& def = {}) const;
    DisplayObject& getLayerDO(const QString& layer, bool fore) const;

    // The page that `layer` and `page` name, which must be a T, called `className` in the message.
    template <typename T>
    T& getPageAs(Table& hArg, const QString& defaultLayer, const QString& className) const {
        if (T* page = dynamic_cast<T*>(&argChk_layer(hArg, defaultLayer).getPage(hArg)))
            return *page;
        failWrongClass(hArg, className);
    }

    // Visits the list in the attribute `layer`, up to the first name that is no layer.
    void foreachLayers(const Table& hArg, const std::function<void(Pages&)>& visit) const;
    // The listed layers and modules, bottom to top; a layer counts at its fore page.
    std::vector<StackEntry> sortLayers(const QString& layers, const QString& plugins) const;
    // Every layer and every module, bottom to top.
    void foreachLayAndPlg(const std::function<void(const StackEntry&)>& visit) const;
    // `prefix` names the attribute or tag in the message for a module that is not loaded.
    Loader& getPlugin(const QString& name, const QString& prefix) const;

private:
    [[noreturn]] static void failWrongClass(const Table& hArg, const QString& className);
    Pages& get(const QString& name) const;
    int indexOf(ILayer& page) const;
    int diveIndex(const Pages& layer, const QString& dive) const;
    std::vector<StackEntry> sorted(std::vector<StackEntry> entries) const;

    PageContext& context_;
    std::vector<DisplayObjectPtr> topmost_;
    std::map<QString, std::unique_ptr<PageClass>> classes_;
    std::map<QString, Pages> hPages;
    std::vector<Pages*> vctPages;
};

// The names of a list; none when it is empty.
QStringList splitNames(const QString& list);

} // namespace kv
