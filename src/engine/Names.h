/*
 * Spells the key of each shared engine variable once, so that the files that write a variable and
 * those that read it agree on its text. The groups follow the scopes that hold the variables: sys,
 * save, tmp and mp. The texts are also data: bookmarks are read back through the save keys, so a
 * changed text there no longer finds the values in bookmarks already written.
 */
#pragma once

// The engine's own variables, where more than one file needs the name.

#include "core/Table.h"

namespace kv::names {

// sys
inline constexpr Key doWait = u"kv.tagCh.doWait";
// Here and below, the Kidoku twin of a key belongs to text that the player has passed before, the
// same sense that ReadMarks gives the word.
inline constexpr Key doWaitKidoku = u"kv.tagCh.doWait_Kidoku";
inline constexpr Key msecWait = u"kv.tagCh.msecWait";
inline constexpr Key msecWaitKidoku = u"kv.tagCh.msecWait_Kidoku";
inline constexpr Key chCanSkip = u"kv.tagCh.canskip";
inline constexpr Key skipMode = u"kv.skip.mode";
inline constexpr Key pageWait = u"kv.auto.msecPageWait";
inline constexpr Key pageWaitKidoku = u"kv.auto.msecPageWait_Kidoku";
inline constexpr Key lineWait = u"kv.auto.msecLineWait";
inline constexpr Key lineWaitKidoku = u"kv.auto.msecLineWait_Kidoku";
inline constexpr Key globalVolume = u"flash.media.SoundMixer.soundTransform.volume";
inline constexpr Key windowX = u"const.flash.display.Stage.nativeWindow.x";
inline constexpr Key windowY = u"const.flash.display.Stage.nativeWindow.y";

// save
inline constexpr Key scriptFn = u"const.kv.scriptFn";
// Counts tokens within the script that scriptFn names, so the two belong together: Restorer reads
// both from a bookmark to find the place to go on from.
inline constexpr Key scriptIdx = u"const.kv.scriptIdx";

// tmp
inline constexpr Key tagLEnabled = u"kv.tagL.enabled";
inline constexpr Key skipAll = u"kv.skip.all";
inline constexpr Key skipEnabled = u"kv.skip.enabled";
inline constexpr Key autoEnabled = u"kv.auto.enabled";
inline constexpr Key chkFontMode = u"kv.chkFontMode";
inline constexpr Key eventArg = u"const.kv.eventArg";
inline constexpr Key isRetina = u"const.kv.isRetina";
inline constexpr Key retinaRate = u"const.kv.retinaRate";
inline constexpr Key stageWidth = u"const.flash.display.Stage.stageWidth";
inline constexpr Key stageHeight = u"const.flash.display.Stage.stageHeight";
inline constexpr Key frameRate = u"const.flash.display.Stage.frameRate";
inline constexpr Key fullScreenWidth = u"const.flash.display.Stage.fullScreenWidth";
inline constexpr Key fullScreenHeight = u"const.flash.display.Stage.fullScreenHeight";
inline constexpr Key displayState = u"const.flash.display.Stage.displayState";
inline constexpr Key turnsWithDevice = u"const.Stage.supportsOrientationChange";

// mp
inline constexpr Key macroName = u"const.kv.macro_name";

} // namespace kv::names
