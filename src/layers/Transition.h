#pragma once

// Brings the back pages to the fore: at once, as a crossfade, or as a wipe in the order of a rule
// picture. The pages are swapped when it starts. While it runs every fore page is hidden, and a
// mixture of two pictures, of the screen before and after, stands in for them; so the script can
// already prepare the next back pages. Dispatches the complete event at the end of each.

#include "layers/LayerStack.h"
#include "layers/TransitionView.h"
#include "runtime/loop/Tween.h"

namespace kv {

class Transition : public EventDispatcher {
public:
    // Defines [trans], [wt] and [finish_trans].
    explicit Transition(LayerStack& stack);
    ~Transition() override;

    bool running() const { return tween.running(); }
    // Ends a running transition as if its time were up.
    void finish();
    void resizeCache();

private:
    struct Request;

    bool trans(Table& hArg);
    bool wt(Table& hArg);
    Request readRequest(Table& hArg) const;
    void loadRule(const QString& name, Request request);
    void goTrans(const Request& request, const QImage& rule);
    void goTransFade(const Request& request);
    void goTransRule(const Request& request, const QImage& rule);
    void hideForePages();
    void goTransFinish_Before(const Request& request);
    void goTransFinish_After();

    LayerStack& stack_;
    PageContext& context_;
    // One view mixes both pictures, but scripts and bookmarks count the stage's children, and they
    // count two for the transition. bmBack only holds the second place.
    std::shared_ptr<Shape> bmBack;
    std::shared_ptr<TransitionView> bmFore;
    Tween tween;
    DisplayObjectPtr loadingRule_;
};

} // namespace kv
