// Tags that put display filters and colour transforms on a page or on a module. Both belong to the
// display object: a transition brings the other page's to the fore, and bookmarks keep neither.

#include "engine/Module.h"

namespace kv {
namespace {

// A module whose four tags each look up a target, change it through its setters and return false.
// It has no fields of its own, as the filters and transforms lie in the target.
class ASFilter : public Sprite, public Module {
public:
    explicit ASFilter(Stage&) {}

    bool init(Table& hArg) override {
        return connect(hArg,
                       {{u"add_asfilter"_s, onTarget(&ASFilter::add_asfilter)},
                        {u"clear_asfilter"_s, onTarget(&ASFilter::clear_asfilter)},
                        {u"add_color_transform"_s, onTarget(&ASFilter::add_color_transform)},
                        {u"clear_color_transform"_s, onTarget(&ASFilter::clear_color_transform)}});
    }

private:
    // Turns a method into a tag handler that finds the target first. The handler holds this, so
    // the module must live as long as its tags can be called.
    KvLib::TagHandler onTarget(void (ASFilter::*tag)(Table&, DisplayObject&) const) const {
        return [this, tag](Table& hArg) {
            (this->*tag)(hArg, *findTarget(hArg, u"plgASFilter"_s));
            return false;
        };
    }

    void add_asfilter(Table& hArg, DisplayObject& target) const {
        // Made and checked before the target is touched, so a bad filter leaves it as it was.
        const FilterPtr filter = lib->buildBmpFilter(hArg);
        if (!filter)
            throw Raised(u"[add_asfilter] 属性 filter【%1】が不正です"_s.arg(hArg.text(u"filter")));
        // Adds to the filters already there, so the tag given twice leaves two.
        Filters filters = target.filters();
        filters.push_back(filter);
        target.setFilters(std::move(filters));
    }

    void clear_asfilter(Table&, DisplayObject& target) const { target.setFilters({}); }

    void add_color_transform(Table& hArg, DisplayObject& target) const {
        // Attributes left out count as 1 for a factor and 0 for an offset, so rm=0.5 alone halves
        // red. The result replaces an earlier transform and is not combined with it.
        const auto multiplier = [&](Key name) { return lib->argChk_Num(hArg, name, 1); };
        const auto offset = [&](Key name) { return lib->argChk_Num(hArg, name, 0); };
        target.setColorTransform({multiplier(u"rm"), multiplier(u"gm"), multiplier(u"bm"),
                                  multiplier(u"am"), offset(u"ro"), offset(u"go"), offset(u"bo"),
                                  offset(u"ao")});
    }

    void clear_color_transform(Table&, DisplayObject& target) const {
        target.setColorTransform({});
    }
};

} // namespace
} // namespace kv

KESTOVAR_MODULE(kv::ASFilter)
