#include "engine/MainThread.h"

#include "assets/LoadMng.h"
#include "engine/Components.h"
#include "engine/Density.h"
#include "engine/Names.h"
#include "runtime/loop/Host.h"

namespace kv {

MainThread::MainThread(FrameLoop& loop) : PseudoThread(loop) {}

MainThread::~MainThread() {
    MainThread::finalize();
}

void MainThread::init(Sprite& root, const QString& workPath, const QString& cfg, Hooks hooks) {
    // A pseudo-thread runs once; a second game would also build its parts over the first's.
    if (components_ || state() != State::New)
        throw Error(u"The engine has already run a game; the next needs a new MainThread"_s);
    components_ = std::make_unique<Components>(root, *this);
    Components& c = *components_;
    c.embedding.emplace(c, *this, std::move(hooks));
    const SystemFacts& system = c.host.facts();
    c.facts.cfg_path = cfg;
    c.facts.isAIR = system.playerType == u"Desktop";
    c.facts.osName = system.version.left(3);
    c.facts.swfVersion = system.contentVersion;
    c.diagnostics.addBreadcrumb(c.facts.osName);
    c.gateway.setWorkPath(workPath);
    c.loop.setHurried(true);

    const QString label =
        u"loadConfig4%1(%2)"_s.arg(c.facts.isAIR ? u"AIR"_s : u"Flash"_s, system.playerType);
    const auto load = [&] {
        if (c.facts.isAIR) {
            c.descriptor = Descriptor::parse(system.descriptor);
            c.descriptor.publish(c.hScopeVal.tmp);
            detectHighDensity(c.facts, c.host, c.descriptor);
        }
        c.diagnostics.addBreadcrumb(u"isAIR:"_s + Value(c.facts.isAIR).toString());
        c.gateway.loadConfig(cfg, [this] { evtConfigLoaded(); });
    };
    c.diagnostics.callAndTryCatch(load, label);
}

void MainThread::evtConfigLoaded() {
    Components& c = *components_;
    const Config& config = c.gateway.config();
    c.diagnostics.addBreadcrumb(u"\nevtConfigLoaded()"_s);
    const QString elapsed = QString::number(toUint32(c.loop.now()));
    if (config.debugMonitor) {
        c.diagnostics.myTrace(kTraceRule, TraceLevel::Info);
        c.diagnostics.myTrace(u"ts:"_s + elapsed, TraceLevel::Info);
    }
    if (config.debugInitTime)
        c.diagnostics.myTrace(u"first ts"_s + elapsed, TraceLevel::Info);

    const bool isFirstBoot = c.store.open(c.host, config);
    c.marks.reload();
    if (c.facts.isAIR)
        fitToScreen(c.facts, c.host, c.host.facts().screen, {config.width, config.height});
    c.hScopeVal.tmp.merge({{u"const.kv.isFirstBoot", isFirstBoot},
                           {names::isRetina, c.facts.isRetina},
                           {names::retinaRate, c.facts.retinaRate}});
    c.diagnostics.addBreadcrumb(u"5"_s);

    if (isFirstBoot)
        c.hTag.call(u"clearsysvar");
    else
        c.settings.restoreDamaged();
    c.hTag.call(u"clearvar");
    openWindow(isFirstBoot);

    c.hScopeVal.save.merge({{kLogSwitch, true},
                            {u"kv.break.width", nullptr},
                            {u"kv.break.height", nullptr},
                            {kLogVariable, u""},
                            {u"kv.userFnTail", u""}});
    c.log.MaxLogLen = config.maxLogLen;
    c.diagnostics.addBreadcrumb(u"9"_s);
    start();
}

void MainThread::openWindow(bool isFirstBoot) {
    Components& c = *components_;
    const Config& config = c.gateway.config();
    Table& tmp = c.hScopeVal.tmp;
    tmp.merge({{u"const.kv.xmlConfig.window.width", config.width},
               {u"const.kv.xmlConfig.window.height", config.height},
               {names::frameRate, c.loop.frameRate()},
               {names::fullScreenWidth, c.host.facts().screen.width()},
               {names::fullScreenHeight, c.host.facts().screen.height()}});
    c.hTag.call(u"window", {{u"width", config.width * c.facts.retinaRate},
                            {u"height", config.height * c.facts.retinaRate},
                            {u"framerate", config.frameRate},
                            {u"centering", isFirstBoot},
                            {u"x", c.hScopeVal.sys.get(names::windowX)},
                            {u"y", c.hScopeVal.sys.get(names::windowY)}});
    c.facts.uiBgColor |= config.bgColor.value_or(0);
    drawBgColor(c.root, config);
}

void MainThread::run() {
    components_->interpreter.perform([this] {
        components_->diagnostics.callAndTryCatch([this] { runFirst(); }, u"MainThread.runFirst"_s);
    });
}

void MainThread::runFirst() {
    Components& c = *components_;
    c.diagnostics.addBreadcrumb(u"\nrunFirst()"_s);
    c.stage.window().setInputMethod(false);
    c.stage.setFocus(&c.stage);
    c.evlmMain.add(c.stage, events::mouseDown, [&c](Event&) {
        if (!c.stage.focus())
            c.stage.setFocus(&c.stage);
    });
    c.evlmMain.add(c.stage, events::windowMove, [&c](Event&) { c.windowTags.rememberPosition(); });
    c.complete();

    if (c.facts.isAIR && !c.gateway.config().usePathFile) {
        c.gateway.setSearchPath();
        return jumpFirstScript();
    }
    LoadMng group(c.gateway);
    c.gateway.loadPathFile(group);
    next(c.interpreter.step([this] { jumpFirstScript(); }));
    group.join();
    group.start();
    c.diagnostics.addBreadcrumb(u"9"_s);
}

void MainThread::jumpFirstScript() {
    Components& c = *components_;
    c.diagnostics.addBreadcrumb(u"\njumpFirstScript()"_s);
    if (c.facts.osName == u"IOS")
        c.hTagForCalls = c.hTag;
    c.hScopeVal.tmp.set(names::chkFontMode, false);
    c.diagnostics.addBreadcrumb(u"0.5"_s);
    c.embedding->callInitHook();
    c.diagnostics.addBreadcrumb(u"1"_s);

    const QString& first = c.gateway.config().firstScript;
    c.interpreter.jump(first, {});
    // Named now, so that a failure of its load is reported under its name.
    c.state.scriptFn = first;
    c.diagnostics.addBreadcrumb(u"2"_s);
    c.hScopeVal.save.merge({{names::scriptFn, first}, {names::scriptIdx, 0}});

    c.listenToPlayer();
    c.evlmMain.add(c.events, events::waiting, [&c](Event&) { c.loop.setHurried(false); });
    c.diagnostics.addBreadcrumb(u"5"_s);
    if (c.gateway.config().debugMonitor)
        c.hTag.call(u"stats");
    c.diagnostics.endStartUp();
}

void MainThread::finalize() {
    if (!components_)
        return;
    // Before the thread has started there is no window position worth keeping.
    if (state() != State::New) {
        components_->windowTags.rememberPosition();
        components_->marks.saveKidoku();
    }
    components_->stage.window().setCursorVisible(true);
    components_->loop.setHurried(false);
    disarm();
    components_.reset();
}

} // namespace kv
