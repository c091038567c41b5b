/*
 * Brings the back pages of the chosen layers to the front, animating between two still pictures of
 * the stage by a fade or by a wipe that follows a rule image. trans reads the attributes and loads
 * the rule if one is needed; goTrans then draws the pictures, hides the live pages and commits the
 * page change before the animation begins. The tween therefore moves only pictures.
 * goTransFinish_After shows the pages again and dispatches the complete event that wt waits for,
 * and finish takes a running transition straight there.
 */
#include "layers/Transition.h"

#include "assets/Gateway.h"
#include "assets/LoadMng.h"
#include "layers/Pictures.h"
#include "layers/Snapshot.h"
#include "layers/Wipe.h"
#include "runtime/display/Stage.h"
#include "script/Attributes.h"

#include <algorithm>

namespace kv {
namespace {

constexpr double kDefaultVague = 0.04;

} // namespace

// The attributes of one [trans], checked before anything is changed or loaded.
struct Transition::Request {
    std::vector<Pages*> targets;
    QString plugins;
    QStringList toggled;
    double time = 0;
    double delay = 0;
    double vague = 0;
    bool light = false;
};

Transition::Transition(LayerStack& stack)
    : stack_(stack), context_(stack.context()), bmBack(std::make_shared<Shape>()),
      bmFore(std::make_shared<TransitionView>()), tween(context_.stage.loop()) {
    // bmBack is added first, so bmFore lies above it.
    for (const DisplayObjectPtr& picture :
         std::initializer_list<DisplayObjectPtr>{bmBack, bmFore}) {
        picture->setVisible(false);
        context_.stage.addChild(picture);
    }
    resizeCache();

    context_.hTag.set(u"trans", std::bind_front(&Transition::trans, this));
    context_.hTag.set(u"wt", std::bind_front(&Transition::wt, this));
    context_.hTag.set(u"finish_trans", [this](Table&) {
        finish();
        return false;
    });
}

Transition::~Transition() {
    bmBack->removeFromParent();
    bmFore->removeFromParent();
}

void Transition::resizeCache() {
    // An unchanged size leaves a running transition alone. Otherwise it is ended first, as its
    // pictures were drawn for the old size.
    if (bmFore->size() == context_.stage.size())
        return;
    finish();
    bmFore->resize(context_.stage.size());
}

bool Transition::trans(Table& hArg) {
    finish();
    Request request = readRequest(hArg);
    const QString rule = hArg.text(u"rule");
    // Without a duration the rule would never be seen, so it is not loaded, and the change is
    // complete when this returns.
    if (request.time == 0 || rule.isEmpty()) {
        goTrans(request, {});
        return false;
    }
    request.vague = argChk_Num(hArg, u"vague", kDefaultVague);
    request.light = argChk_Boolean(hArg, u"light", false);
    loadRule(rule, std::move(request));
    return true;
}

Transition::Request Transition::readRequest(Table& hArg) const {
    Request request;
    stack_.foreachLayers(hArg, [&](Pages& layer) {
        // Keeps a layer that is named twice from being listed twice.
        if (std::ranges::count(request.targets, &layer) == 0)
            request.targets.push_back(&layer);
    });
    // While the skip key is down the time stays 0, which makes the change immediate; negative
    // times count as 0 too.
    if (!context_.isSkipKeyDown())
        request.time = std::max(0.0, argChk_Num(hArg, u"time", 0));
    request.delay = std::max(0.0, argChk_Num(hArg, u"delay", 0));

    request.plugins = hArg.text(u"plugin");
    // The result is dropped: the call, like the getPlugin() calls below, is made so that a bad
    // name fails before anything has changed.
    stack_.sortLayers({}, request.plugins);
    request.toggled = splitNames(hArg.text(u"c_plugin"));
    for (const QString& name : std::as_const(request.toggled))
        stack_.getPlugin(name, u"[c_plugin] "_s);
    return request;
}

void Transition::loadRule(const QString& name, Request request) {
    LoadMng ldMngRule(context_.gateway);
    // The callback dies with the picture, and so with us.
    loadingRule_ =
        ldMngRule.getDoc(name, [this, name, request = std::move(request)](DisplayObject& picture) {
            // Empties the member but holds the picture until the end of this block, since the
            // running callback and its captured request die with it.
            const DisplayObjectPtr kept = std::exchange(loadingRule_, {});
            context_.gateway.adjustRetinaSize(name, picture);
            QImage rule;
            if (const Bitmap* bitmap = bitmapOf(picture)) {
                rule = bitmap->image().scaled(QSizeF(picture.width(), picture.height()).toSize(),
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            } else {
                // `rule` stays null in this case, so goTrans falls back to a fade.
                context_.myTrace(u"[trans] ruleに指定された【%1】が画像ではありません"_s.arg(name));
            }
            goTrans(request, rule);
        });
    ldMngRule.join();
    ldMngRule.start();
}

// Both pictures are drawn afresh, since tweens, filters and movies change a page's look without
// marking it. A transition that takes no time draws neither.
void Transition::goTrans(const Request& request, const QImage& rule) {
    const auto draw = [&](QImage& picture, const std::function<Side(const Pages&)>& sideOf) {
        picture.fill(context_.facts.uiBgColor);
        drawEntries(picture, stack_.sortLayers({}, request.plugins), sideOf);
    };
    const bool seen = request.time > 0;
    if (seen)
        draw(bmFore->before(), [](const Pages&) { return Side::Fore; });
    // Toggled between the two drawings, so the first picture shows the modules as they were and
    // the second as they will be.
    for (const QString& name : request.toggled) {
        Loader& plugin = stack_.getPlugin(name, u"[c_plugin] "_s);
        plugin.setVisible(!plugin.visible());
    }
    if (seen) {
        // The pages have not been exchanged yet, so the coming look of a target is still on its
        // back page.
        draw(bmFore->after(), [&](const Pages& layer) {
            return std::ranges::count(request.targets, &layer) > 0 ? Side::Back : Side::Fore;
        });
    }

    hideForePages();
    goTransFinish_Before(request);
    if (!seen)
        return goTransFinish_After();
    bmFore->setVisible(true);
    if (rule.isNull())
        goTransFade(request);
    else
        goTransRule(request, rule);
}

// The two pictures take the stage position of the topmost fore page, so a module above that page
// stays above the transition. With no layers `top` remains -1 and the order is left as it is.
void Transition::hideForePages() {
    Stage& stage = context_.stage;
    int top = -1;
    for (const Pages* layer : stack_.all()) {
        layer->fore().object().setVisible(false);
        top = std::max(top, stage.childIndex(layer->fore().object()));
    }
    if (top >= 0) {
        stage.setChildIndex(*bmBack, top);
        stage.setChildIndex(*bmFore, top);
    }
}

void Transition::goTransFade(const Request& request) {
    // Set before the tween starts, so that the old picture is on show during the delay.
    bmFore->showFade(0);
    tween.start({.time = request.time,
                 .delay = request.delay,
                 .onUpdate = [this](double fraction) { bmFore->showFade(fraction); },
                 .onComplete = [this] { goTransFinish_After(); }});
}

void Transition::goTransRule(const Request& request, const QImage& rule) {
    const auto wipe = std::make_shared<Wipe>(rule, bmFore->size(), request.light, request.vague);
    bmFore->showWipe(wipe);
    // `time` is copied because the request is gone by the time updates run, and `wipe` is shared
    // to keep it alive. The division is sound since goTrans gets here only with a time above 0.
    tween.start({.time = request.time,
                 .delay = request.delay,
                 .onUpdate =
                     [this, wipe, time = request.time](double) {
                         // The delay counts towards the progress, though nothing moves during it.
                         wipe->advanceTo(tween.elapsed() / time);
                         bmFore->showWipe(wipe);
                     },
                 .onComplete = [this] { goTransFinish_After(); }});
}

void Transition::goTransFinish_Before(const Request& request) {
    LoadMng group(context_.gateway);
    for (Pages* layer : request.targets) {
        // A layer with no change on either page has nothing to bring forward and is skipped.
        if (!layer->fore().changed() && !layer->back().changed())
            continue;
        layer->fore().resetChange();
        layer->back().resetChange();
        layer->transPage(group);
    }
    group.start();
    stack_.rebuildLayerRankInfo();
}

void Transition::goTransFinish_After() {
    // Covers every layer, not just the targets, because hideForePages() hid all fore pages. The
    // event comes last, so its listeners find the pages back on show.
    for (Pages* layer : stack_.all())
        layer->showFore();
    bmFore->setVisible(false);
    bmFore->showFade(1);
    dispatch(events::complete);
}

void Transition::finish() {
    if (!running())
        return;
    // Stops the tween, then runs by hand the ending that onComplete would have reached.
    tween.stop();
    goTransFinish_After();
}

bool Transition::wt(Table& hArg) {
    // With no transition running, complete would not arrive, so the tag must not wait.
    if (!running())
        return false;
    // Shared by all three events: a key or mouse press cuts the transition short, then the script
    // resumes. With canskip=false only completion resumes it.
    const auto fncWtBreak = [this](Event&) {
        finish();
        context_.interpreter.next(context_.runAnalyze);
    };
    PseudoThread& interpreter = context_.interpreter;
    interpreter.event(*this, events::complete, fncWtBreak);
    if (argChk_Boolean(hArg, u"canskip", true)) {
        interpreter.event(context_.stage, events::keyDown, fncWtBreak);
        interpreter.event(context_.stage, events::mouseDown, fncWtBreak);
    }
    interpreter.next({});
    return true;
}

} // namespace kv
