#pragma once

// Everything that one run of the engine is made of. Each part knows only the few others it was
// given; this is the one place that knows them all. Members stand in the order they are made, and
// shut-down is that order reversed.

#include "assets/Gateway.h"
#include "engine/Descriptor.h"
#include "engine/Diagnostics.h"
#include "engine/Embedding.h"
#include "engine/Interpreter.h"
#include "engine/PluginHost.h"
#include "engine/ReadMarks.h"
#include "engine/ScreenRotation.h"
#include "engine/ScriptCache.h"
#include "engine/Settings.h"
#include "engine/Store.h"
#include "engine/tags/BookmarkTags.h"
#include "engine/tags/FlowTags.h"
#include "engine/tags/PlayDataTags.h"
#include "engine/tags/SnapshotTag.h"
#include "engine/tags/SystemTags.h"
#include "engine/tags/TextTags.h"
#include "engine/tags/UnzipTag.h"
#include "engine/tags/WaitTags.h"
#include "engine/tags/WindowTags.h"
#include "input/GameInput.h"
#include "input/HeldKeys.h"
#include "input/TapStateMng.h"
#include "layers/Trans.h"
#include "runtime/display/Stage.h"
#include "script/MessageLog.h"
#include "sound/SoundMng.h"

namespace kv {

struct Components {
    // Makes what is needed to read the configuration and to report on it.
    Components(Sprite& root, PseudoThread& thread);
    ~Components();

    // Makes the rest, in the interpreter's first step, and defines their tags.
    void complete();
    // Attaches the engine's own listeners for the player's input.
    void listenToPlayer();

    Sprite& root;
    Stage& stage;
    FrameLoop& loop;
    Host& host;
    PseudoThread& thread;

    RunFacts facts;
    Descriptor descriptor;
    Scopes hScopeVal;
    TagTable hTag;
    std::optional<TagTable> hTagForCalls; // on iOS, modules can call only the engine's own tags
    Variables variables{hScopeVal};
    MessageLog log{hScopeVal};
    ScriptState state;
    HeldKeys heldKeys;
    GameInput gameInput{loop, hScopeVal.tmp};
    PluginTable hPlugin;

    DebugOverlay overlay{stage};
    Diagnostics diagnostics;
    Gateway gateway{loop, facts, hScopeVal.sys, diagnostics.trace()};
    Mixer mixer{loop};
    Store store{hScopeVal, diagnostics.trace()};
    ReadMarks marks{state, store, hScopeVal.tmp};
    ScriptCache scripts{gateway, facts, diagnostics};
    Interpreter interpreter;
    ScriptEvents events;
    WindowTags windowTags;
    Settings settings;

    std::optional<FlowTags> flowTags;
    std::optional<EventTags> eventTags;
    std::optional<SoundMng> sound;
    std::optional<Trans> trans;
    TextLayers* textLayers = nullptr; // the layer manager's
    std::optional<TextTags> text;
    std::optional<WaitTags> waitTags;
    std::optional<SystemTags> systemTags;
    Bookshelf shelf{hScopeVal.sys, store, gateway, facts, host};
    std::optional<Restorer> restorer;
    std::optional<BookmarkTags> bookmarkTags;
    std::optional<SnapshotTag> snapshotTag;
    std::optional<PlayDataTags> playDataTags;
    std::optional<UnzipTag> unzipTag;
    KvLibPtr lib;
    std::optional<PluginHost> plugins;
    std::optional<Embedding> embedding;

    std::optional<ScreenRotation> rotation;
    std::optional<TapStateMng> tapStateMng;
    EventListenerMng evlmMain;

private:
    Settings::Uses settingsUses();
    LayerServices layerServices();
    void addSound();
    void addSaving();
};

} // namespace kv
