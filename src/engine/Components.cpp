/*
 * Makes the parts of one engine run and connects them by references and callbacks. The constructor
 * makes the parts held directly; complete() then fills the optional ones in an order set by what
 * each needs from the others, and defines the tags. listenToPlayer() has to follow complete(),
 * because it uses the transition layers and the tap setting made there. Where a part must reach
 * one that is made later, it gets a lambda that looks the other up when called.
 */
#include "engine/Components.h"

#include "engine/Constants.h"
#include "engine/MakeKvLib.h"
#include "engine/Names.h"
#include "engine/Variants.h"
#include "engine/tags/DebugTags.h"
#include "engine/tags/GestureTags.h"
#include "engine/tags/LetTags.h"
#include "layers/HtmlLayers.h"
#include "layers/VideoLayers.h"
#include "runtime/loop/Host.h"
#include "runtime/loop/Keys.h"

namespace kv {

// Members are made in the header's order, whatever the order here. Diagnostics comes before the
// interpreter, so it reaches it through a lambda that must not run until construction is over.
Components::Components(Sprite& root, PseudoThread& thread)
    : root(root), stage(*root.stage()), loop(stage.loop()), host(loop.host()), thread(thread),
      diagnostics(loop, overlay, facts, state, hTag, [this] { interpreter.halt(); }),
      interpreter({thread, state, hTag, variables, hScopeVal.mp, scripts, marks, diagnostics}),
      events({thread, interpreter, state, hTag, hScopeVal.tmp, marks, stage}),
      windowTags({hTag, hScopeVal, stage, facts, store,
                  [this] {
                      // The window tags exist from the start, but trans is empty until complete()
                      // has made it.
                      if (!trans)
                          return;
                      trans->resizeCache();
                      trans->redrawCover();
                  }}),
      settings(settingsUses()) {}

Components::~Components() = default;

// Runs during construction, so it may bind only members declared before settings. textLayers is
// still null then, which is why the last three callbacks read it at each call; they must not be
// called before complete() has set it.
Settings::Uses Components::settingsUses() {
    return {
        hTag,
        hScopeVal,
        variables,
        gateway.config(),
        facts,
        host,
        store,
        marks,
        windowTags,
        /* setGlobalVolume */ std::bind_front(&Mixer::setVolume, &mixer),
        /* setChWait */ [this](double msecs) { textLayers->delay().setChWait(msecs); },
        /* redrawTextBacks */
        [this](double factor) { textLayers->foreachRedrawTxtLayBack(factor); },
        /* setChkFontMode */
        [this](bool on) { textLayers->textContext().glyphCheck.chkFontMode = on; },
    };
}

// The callbacks keep `this` or the address of a member, so whoever receives them must not outlive
// this object. The members bound here are held directly, not in optionals, and so exist before
// complete() starts.
LayerServices Components::layerServices() {
    return {
        .stage = stage,
        .gateway = gateway,
        .facts = facts,
        .hTag = hTag,
        .scopes = hScopeVal,
        .hPlugin = hPlugin,
        .interpreter = thread,
        .runAnalyze = interpreter.step(),
        .myTrace = diagnostics.trace(),
        .recText = std::bind_front(&MessageLog::recText, &log),
        .recText4ruby1 = std::bind_front(&MessageLog::recText4ruby1, &log),
        .fncLetAs = [this](const Pages& layer) { defineLayerGetters(hScopeVal.tmp, layer); },
        .setVal = [this](const QString& name,
                         Value value) { variables.setVal(name, std::move(value)); },
        .waitCustomEvent =
            [this](const Step& onBreak, EventDispatcher& edComp, bool canskip) {
                return events.waitCustomEvent(onBreak, &edComp, canskip);
            },
        .addEvent = [this](EventDispatcher& target, EventType type,
                           Table hArg) { return events.addEvent(target, type, {std::move(hArg)}); },
        .addEventIf = std::bind_front(&ScriptEvents::addEventIf, &events),
        .isSkipKeyDown = [this] { return heldKeys.isSkipKeyDown(); },
        .rsvBtnEvt4GameBtn = std::bind_front(&GameInput::rsvBtnEvt4GameBtn, &gameInput),
    };
}

void Components::addSound() {
    sound.emplace(SoundMng::Needs{hTag, hScopeVal, [this] { store.flush(); }, stage, thread,
                                  interpreter.step(), gateway, mixer, diagnostics.trace(),
                                  [this] { return heldKeys.isSkipKeyDown(); }, facts});
    const Value& volume = hScopeVal.sys.get(names::globalVolume);
    // Without a stored volume the mixer gets 1; a stored 0.5 is passed on as it is.
    mixer.setVolume(volume.isNullish() ? 1 : volume.toNumber());
}

void Components::complete() {
    // listenToPlayer() later reads enMDownTap to decide whether to make the tap state manager.
    if (isPlayedByTouch(facts, host.facts())) {
        events.enMDownTap = KvTouchEvent::KV_TAP;
        events.enClickTap = events::click;
    }
    flowTags.emplace(
        FlowTags::Uses{hTag, state, interpreter, scripts, events, marks, variables, hScopeVal.mp});
    eventTags.emplace(hTag, events, stage, facts);
    // These events keep pointers into gameInput, which is declared before eventTags and so is
    // destroyed after it.
    eventTags->addNamedEvent(u"gamestick"_s, &gameInput.shpEvtGameStick, events::change);
    eventTags->addNamedEvent(u"gamebuttons"_s, &gameInput.shpEvtGameBtn, events::change);
    addGestureTags(hTag, events, stage, hScopeVal.tmp);
    addLetTags(hTag, variables);
    addDebugTags(hTag, hScopeVal, state, diagnostics.trace());
    defineSystemConstants(hScopeVal.tmp, facts, stage);
    diagnostics.addBreadcrumb(u"5"_s);

    trans.emplace(layerServices(), overlay);
    // Must come before the text tags, which bind a function to the address of the sound manager,
    // and before addSaving(), which does the same.
    addSound();
    // Points into what trans owns, so replacing or resetting trans would leave it dangling.
    textLayers = &trans->layers().addPageClass<TextLayers>(u"txt"_s);
    // The text tags and the wait tags need each other. The wait tags are made later and take *text
    // directly, so the text tags look waitTags up at the time of the call instead.
    text.emplace(TextTags::Uses{hTag, hScopeVal, facts, gateway, stage, thread, interpreter.step(),
                                events, marks, log, *textLayers,
                                /* fncCancelSkip */ [this] { waitTags->fncCancelSkip(); },
                                std::bind_front(&SoundMng::loadAheadSnd, &*sound)});
    trans->layers().addPageClass<VideoLayers>(u"mov"_s, mixer);
    trans->layers().addPageClass<HtmlLayers>(u"htm"_s);
    // The interpreter was made in the constructor, before there was any text output to give it.
    interpreter.setTextOutput(*text);
    waitTags.emplace(WaitTags::Uses{hTag, hScopeVal, state, thread, interpreter, events, *eventTags,
                                    marks, diagnostics, *text, stage,
                                    gateway.config().debugInitTime});
    systemTags.emplace(
        SystemTags::Uses{hTag, hScopeVal.tmp, stage, facts, descriptor, state, trans->layers()});
    // Needs trans, text and sound in place, since it dereferences all three.
    addSaving();
    diagnostics.addBreadcrumb(u"5.1"_s);

    // Comes after textLayers is set, because the callbacks that settings holds go through that
    // pointer.
    settings.installTriggers();
    defineGetters(hScopeVal.tmp, stage, heldKeys, log, state);
    // Has to be ready before the plugin host, which takes it.
    lib = makeKvLib(*this);
    plugins.emplace(PluginHost::Uses{hTag, hScopeVal.tmp, hPlugin, stage, gateway, facts,
                                     trans->layers(), textLayers->textContext().glyphCheck,
                                     diagnostics, lib});
    // Stays last, so that the tags defined above are already in the table; one added afterwards
    // would not be covered.
    disableUnavailableTags(hTag, facts, host.facts());
}

void Components::addSaving() {
    restorer.emplace(Restorer::Uses{hTag, hScopeVal, state, thread, interpreter, scripts, events,
                                    store, gateway, *trans, stage,
                                    std::bind_front(&SoundMng::loadFromSaveObj, &*sound)});
    // Takes *restorer, so the restorer has to be made first.
    bookmarkTags.emplace(BookmarkTags::Uses{hTag, hScopeVal.save, state, interpreter, scripts,
                                            gateway, facts, *trans, *text, shelf, *restorer});
    snapshotTag.emplace(
        SnapshotTag::Uses{hTag, hScopeVal.sys, store, gateway, facts, host, *trans});
    playDataTags.emplace(PlayDataTags::Uses{hTag, hScopeVal.tmp, loop, thread, store, marks,
                                            gateway, diagnostics, descriptor.filename});
    unzipTag.emplace(UnzipTag::Uses{hTag, hScopeVal.tmp, loop, thread, gateway, facts});
}

void Components::listenToPlayer() {
    // Looks waitTags up at each event and ignores which event it was, so one handler serves all
    // the types below.
    const auto cancelSkip = [this](Event&) { waitTags->fncCancelSkip(); };
    for (const EventType type : {events::mouseDown, events::mouseWheel, events::keyDown})
        evlmMain.add(stage, type, cancelSkip);
    if (hasThreeButtons(facts))
        for (const EventType type : {events::rightClick, events::middleMouseDown})
            evlmMain.add(stage, type, cancelSkip);
    // Stops whatever Escape would do by default; other keys pass untouched. The cast is not
    // tested, as a keyDown event is taken to be a KeyboardEvent.
    evlmMain.add(stage, events::keyDown, [](Event& event) {
        if (event.as<KeyboardEvent>()->key.keyCode == keys::escape)
            event.preventDefault();
    });
    heldKeys.listenTo(stage);
    // Tied to the announcement of a wait, so game input is reserved anew before each one.
    evlmMain.add(events, events::aboutToWait, [this](Event&) { gameInput.reserveGameInput(); });

    // Dereferences trans, so this fails if complete() has not run.
    rotation.emplace(
        ScreenRotation::Uses{root, facts, gateway.config(), hScopeVal.tmp, events, *trans});
    // complete() sets this value for play by touch, so the test means something only after it.
    if (events.enMDownTap == KvTouchEvent::KV_TAP)
        tapStateMng.emplace(stage);
    if (facts.isAIR && facts.osName == u"AND")
        settings.silenceInBackground(stage, evlmMain);
}

} // namespace kv
