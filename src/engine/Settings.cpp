/*
 * Gives the engine's variables their defaults and carries changes to them over to the parts they
 * steer. installTriggers() ties a check, and for some an effect, to the writing of a variable, so
 * scripts change settings by plain assignment. The system defaults come from one table, which
 * serves both a full reset and the repair of single damaged rows. The sound volume can also be
 * lowered for a while without touching its variable.
 */
#include "engine/Settings.h"

#include "assets/Config.h"
#include "assets/RunFacts.h"
#include "engine/Names.h"
#include "engine/ReadMarks.h"
#include "engine/Store.h"
#include "engine/tags/WindowTags.h"
#include "layers/TxtBack.h"
#include "runtime/display/InputEvents.h"
#include "runtime/loop/Host.h"
#include "script/Attributes.h"
#include "script/MessageLog.h"
#include "sound/SoundVariables.h"
#include "text/TextContext.h"

namespace kv {

namespace {

constexpr double kDefaultChWait = 10;
constexpr double kDefaultLineWait = 500;

} // namespace

Settings::Settings(Uses uses) : uses_(std::move(uses)) {
    uses_.hTag.set(this,
                   {{u"clearvar", &Settings::clearvar}, {u"clearsysvar", &Settings::clearsysvar}});
}

bool Settings::clearvar(Table&) {
    // Comes before the scope is replaced below.
    uses_.store.releaseSaveScope();
    Table& save = uses_.scopes.save;
    // The new table is built in full before it is assigned, so these four entries can still be
    // read from the old one. The rest of the scope is gone afterwards.
    save = {{kMesLayer, save.text(kMesLayer)},
            {kFnBgm, save.text(kFnBgm)},
            {kLogSwitch, save.get(kLogSwitch).toBoolean()},
            {kLogVariable, save.text(kLogVariable)}};
    return false;
}

Table Settings::defaults() const {
    const Config& config = uses_.config;
    // Ordinary and already read text have separate entries for their waits, which start out equal.
    return {{names::doWait, true},
            {names::doWaitKidoku, true},
            {names::msecWait, config.tagChMsecWait},
            {names::msecWaitKidoku, config.tagChMsecWait},
            {names::chCanSkip, true},
            {names::skipMode, u"s"},
            {names::pageWait, config.autoMsecPageWait},
            {names::pageWaitKidoku, config.autoMsecPageWait},
            {names::lineWait, kDefaultLineWait},
            {names::lineWaitKidoku, kDefaultLineWait},
            {names::globalVolume, 1},
            {u"const.kv.sound.BGM.volume", 1},
            {u"const.kv.sound.SE.volume", 1},
            {u"const.kv.sound.SYS.volume", 1}};
}

void Settings::restoreDamaged() {
    // The window keeps its place where its own row is damaged.
    for (const auto& [name, value] : defaults())
        if (uses_.store.isDamaged(Store::Member::sys, name) && !uses_.scopes.sys.has(name))
            uses_.scopes.sys.set(name, value);
}

bool Settings::clearsysvar(Table&) {
    uses_.scopes.sys.clear();
    // The clearing took the window's place away as well, and defaults() does not hold it, so it is
    // noted anew.
    uses_.window.notePosition();
    uses_.scopes.sys.merge(defaults());
    // Applied outright to agree with the volume of 1 just merged.
    uses_.setGlobalVolume(1);
    uses_.store.kidoku.clear();
    // Both members are replaced whole, so what could not be read of them goes too.
    uses_.store.dropDamaged(Store::Member::sys);
    uses_.store.dropDamaged(Store::Member::kidoku);
    // Follows the clearing of the store's record, so that the marks are taken from the empty one.
    // The flush comes last and so covers the whole reset.
    uses_.marks.reload();
    uses_.store.flush();
    return false;
}

void Settings::silenceInBackground(EventDispatcher& stage, EventListenerMng& keeper) {
    // The variable keeps its value while the sound is off. With a volume of 0.4, leaving sets 0
    // and coming back sets 0.4. The handlers hold this object, so it must outlive them.
    keeper.add(stage, events::deactivate, [this](Event&) { uses_.setGlobalVolume(0); });
    keeper.add(stage, events::activate, [this](Event&) {
        uses_.setGlobalVolume(argChk_Num(uses_.scopes.sys, names::globalVolume, 1));
    });
}

void Settings::installTriggers() {
    argChk_Num(uses_.scopes.sys, kBackAlpha, 1);
    // Merged before the triggers for these flags are set, so the first values do not pass through
    // them.
    uses_.scopes.tmp.merge({{names::tagLEnabled, true},
                            {names::skipAll, false},
                            {names::skipEnabled, false},
                            {names::autoEnabled, false}});

    for (const Key name : {names::doWait, names::doWaitKidoku, names::chCanSkip})
        onBoolean(Scope::Sys, name);
    for (const Key name :
         {names::tagLEnabled, names::skipAll, names::skipEnabled, names::autoEnabled})
        onBoolean(Scope::Tmp, name);
    onBoolean(Scope::Save, kLogSwitch);
    // The value is checked as a boolean everywhere, but it takes effect just in a debugger and
    // outside the launcher.
    onBoolean(Scope::Tmp, names::chkFontMode, [this](bool on) {
        if (uses_.host.facts().isDebugger &&
            !uses_.scopes.tmp.get(u"const.kv.onLauncher").toBoolean())
            uses_.setChkFontMode(on);
    });

    const auto setChWaitIf = [this](Key enabled) {
        return [this, enabled](double msecs) {
            // The flag is looked up at the time of the write. With doWait off, a new msecWait does
            // not reach setChWait.
            if (uses_.scopes.sys.get(enabled).toBoolean())
                uses_.setChWait(msecs);
        };
    };
    onNumber(names::msecWait, kDefaultChWait, setChWaitIf(names::doWait));
    onNumber(names::msecWaitKidoku, uses_.config.tagChMsecWait, setChWaitIf(names::doWaitKidoku));
    for (const Key name : {names::pageWait, names::pageWaitKidoku})
        onNumber(name, uses_.config.autoMsecPageWait);
    for (const Key name : {names::lineWait, names::lineWaitKidoku})
        onNumber(name, kDefaultLineWait);
    onNumber(names::globalVolume, 1, uses_.setGlobalVolume);
    onNumber(kBackAlpha, 1, uses_.redrawTextBacks);

    uses_.variables.setTrigger(
        Scope::Save, u"kv.userFnTail",
        [this](Table& save, const QString& name) { uses_.facts.userFnTail = save.text(name); });
    uses_.variables.setTrigger(Scope::Tmp,
                               u"flash.desktop.NativeApplication.nativeApplication.systemIdleMode",
                               [this](Table& tmp, const QString& name) {
                                   // Outside AIR the variable can be written but has no effect on
                                   // the host.
                                   if (uses_.facts.isAIR)
                                       uses_.host.setIdleMode(tmp.text(name));
                               });
}

void Settings::onBoolean(Scope scope, Key name, std::function<void(bool)> effect) {
    uses_.variables.setTrigger(scope, name,
                               [effect = std::move(effect)](Table& table, const QString& key) {
                                   // The check runs whether or not there is an effect, and the
                                   // effect gets the checked value. An empty function must not be
                                   // called, as that would throw.
                                   const bool on = argChk_Boolean(table, key, false);
                                   if (effect)
                                       effect(on);
                               });
}

void Settings::onNumber(Key name, double def, std::function<void(double)> effect) {
    // Number settings live in the system scope, so unlike onBoolean() this takes no scope. The
    // default is handed to the check at each write.
    uses_.variables.setTrigger(Scope::Sys, name,
                               [def, effect = std::move(effect)](Table& sys, const QString& key) {
                                   const double number = argChk_Num(sys, key, def);
                                   if (effect)
                                       effect(number);
                               });
}

} // namespace kv
