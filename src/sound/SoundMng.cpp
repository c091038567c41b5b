/*
 * Plays each sound through a record held under its buffer's name in hSndBuf, and runs each fade
 * from an entry under the same name in hTw. playse puts the record in its buffer before the sound
 * is there; a cached sound then starts at once, a stream is left to the record, and any other
 * starts from the loader's callback. The tags for music set the buffer to BGM and go through the
 * same handlers. What loops, and how, is written to the save scope as it changes, and
 * loadFromSaveObj turns that back into playse requests. Waiting tags hand the interpreter a
 * listener that resumes it on "complete".
 */
#include "sound/SoundMng.h"

#include "assets/Gateway.h"
#include "assets/LoadMng.h"
#include "assets/Locations.h"
#include "assets/RunFacts.h"
#include "assets/ToNFC.h"
#include "core/Error.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/Host.h"
#include "script/Attributes.h"
#include "sound/SoundVariables.h"

#include <algorithm>

namespace kv {

namespace {

// From this version on, an installed game's sound is ambient: it plays along with other
// applications' sound rather than silencing it.
constexpr unsigned kFirstAmbientVersion = 17;

// A tag that names no buffer works on SE, and so does a missing `buf2` in [xchgbuf].
QString bufOf(const Table& hArg, Key name = u"buf") {
    return hArg.text(name, u"SE"_s);
}

// Overwrites whatever buffer the script gave, and hands back the same table so that the call can
// be nested in another handler's.
Table& onBgm(Table& hArg) {
    hArg.set(u"buf", u"BGM");
    return hArg;
}

// Values outside the range are pulled in rather than refused: 1.5 counts as 1, and -0.2 as 0.
double volumeOf(Table& hArg, double def) {
    return std::clamp(argChk_Num(hArg, u"volume", def), 0.0, 1.0);
}

// Entries are stored under the path that the loader reports and looked up by the name in the
// script, so both must come out of here as the same key. Decoding precedes normalization, because
// characters still written as percent sequences cannot be composed.
QString cacheKey(const QString& nameOrPath) {
    return normalizeToNFC(getFn(decodePercent(nameOrPath)));
}

} // namespace

SoundMng::SoundMng(Needs needs) : needs_(std::move(needs)) {
    defineTags();
    if (needs_.facts.isAIR && needs_.facts.swfVersion >= kFirstAmbientVersion)
        needs_.mixer.loop().host().setAudioPlaybackMode(u"ambient"_s);
    // Keeps a list that is already there and otherwise creates an empty one, so the variable
    // exists before the first sound.
    needs_.scopes.save.set(kLoopingBuffers, needs_.scopes.save.text(kLoopingBuffers, u""_s));
    needs_.flush();
}

void SoundMng::defineTags() {
    needs_.hTag.set(this, {{u"playse", &SoundMng::playse},
                           {u"playbgm", &SoundMng::playbgm},
                           {u"stopse", &SoundMng::stopse},
                           {u"stopbgm", &SoundMng::stopbgm},
                           {u"stop_allse", &SoundMng::stop_allse},
                           {u"fadese", &SoundMng::fadese},
                           {u"fadeoutse", &SoundMng::fadeoutse},
                           {u"fadeoutbgm", &SoundMng::fadeoutbgm},
                           {u"stopfadese", &SoundMng::stopfadese},
                           {u"volume", &SoundMng::volume},
                           {u"xchgbuf", &SoundMng::xchgbuf},
                           {u"wf", &SoundMng::wf},
                           {u"ws", &SoundMng::ws}});
    // These three need no more than the change of buffer. playbgm, stopbgm and fadeoutbgm also
    // keep kFnBgm up to date, and so have methods of their own.
    needs_.hTag.set(u"fadebgm", [this](Table& hArg) { return fadese(onBgm(hArg)); });
    needs_.hTag.set(u"wb", [this](Table& hArg) { return wf(onBgm(hArg)); });
    needs_.hTag.set(u"wl", [this](Table& hArg) { return ws(onBgm(hArg)); });
}

// Streamed files are passed over because playse hands them to the record and never puts them in
// hSnd.
void SoundMng::loadAheadSnd(const QStringList& aFn) {
    LoadMng group(needs_.gateway);
    for (const QString& fn : aFn)
        if (!fn.isEmpty() && !hSnd.contains(cacheKey(fn)) && !isStreamed(fn))
            group.getSndLoader(fn, lifetime_.guard(std::bind_front(&SoundMng::cache, this)));
    group.start();
}

// Copies all it needs from `save` before it clears the current scope. The order matters when both
// are the same table: clearing first would blank the list and the file names, and nothing would be
// restarted.
std::vector<SoundMng::Restart> SoundMng::loadFromSaveObj(const Table& save) {
    std::vector<Restart> restarts;
    for (const QString& buf : loopingBuffers(save)) {
        Table request{{u"buf", buf}, {u"join", true}, {u"loop", true}};
        // A variable that is missing leaves playse to its default. The stored volume is the
        // script's share alone, so playse can multiply it by the player's present setting without
        // counting that twice.
        for (const Key member : {Key(u"fn"), Key(u"volume"), Key(u"ret_ms"), Key(u"end_ms")})
            if (const Value* value = save.find(soundVariable(buf, member.view())))
                request.set(member, *value);
        // playse raises an error on an empty file name, so such an entry gets no restart. Each
        // restart owns its request, and is mutable because the handlers write to the table.
        if (!request.text(u"fn").isEmpty())
            restarts.emplace_back([this, request]() mutable {
                bufOf(request) == u"BGM" ? playbgm(request) : playse(request);
            });
    }
    Table& current = needs_.scopes.save;
    for (const QString& buf : loopingBuffers(current))
        delPlayBuf(current, buf);
    current.set(kLoopingBuffers, u"");
    needs_.hTag.call(u"stop_allse");
    needs_.flush();
    return restarts;
}

bool SoundMng::playse(Table& hArg) {
    Table& save = needs_.scopes.save;
    const QString buf = bufOf(hArg), fn = hArg.text(u"fn");
    if (fn.isEmpty())
        throw Raised(u"[playse] fnは必須です(buf=%1)"_s.arg(buf));
    // Must come before the new sound is recorded. A fade with `stop` ends in stopse, which removes
    // the buffer's loop entry and closes what plays there; left running, it would later do that to
    // the new sound.
    endFade(buf);
    const bool loop = argChk_Boolean(hArg, u"loop", false);
    loop ? addPlayBuf(save, buf, fn) : delPlayBuf(save, buf);
    if (argChk_Boolean(hArg, u"canskip", true) && needs_.isSkipKeyDown()) {
        needs_.flush();
        return false;
    }

    const double volume = storeScriptVolume(buf, hArg, 1);
    const double ret_ms = argChk_Num(hArg, u"ret_ms", 0), end_ms = argChk_Num(hArg, u"end_ms", 0);
    save.set(soundVariable(buf, u"ret_ms"), ret_ms);
    save.set(soundVariable(buf, u"end_ms"), end_ms);
    const auto record = std::make_shared<PlayRecord>(loop, ret_ms, end_ms);
    // The record enters the buffer before its sound is loaded, so that a stop or another [playse]
    // can close it while it waits. A buffer used for the first time yields null here.
    if (const RecordPtr before = std::exchange(hSndBuf[buf], record))
        before->close();
    needs_.flush();

    // With nothing to load there is nothing to wait for, so `join` is not even read.
    if (const SoundPtr cached = hSnd.value(cacheKey(fn))) {
        playseSub(*record, fn, cached, volume);
        return false;
    }
    const bool join = argChk_Boolean(hArg, u"join", true);
    const bool keep = argChk_Boolean(hArg, u"cache", true);
    if (isStreamed(fn)) {
        record->stream({needs_.gateway, needs_.mixer, needs_.myTrace}, fn, volume);
        return join;
    }
    needs_.mixer.prepare();
    LoadMng group(needs_.gateway);
    // The record is held weakly: if another sound has taken its buffer by the time the load ends,
    // it may be gone, and the sound is at most cached. One that was stopped but is still in its
    // buffer ignores the start.
    group.getSndLoader(fn, lifetime_.guard([=, this, weak = std::weak_ptr(record)](
                                               const SoundPtr& sound, const QString& path) {
        if (keep)
            cache(sound, path);
        if (const RecordPtr waiting = weak.lock())
            playseSub(*waiting, fn, sound, volume);
    }));
    if (join)
        group.join();
    group.start();
    return join;
}

// Music is never skipped, and loops unless told otherwise. The result of the second check goes
// unused, as the call is there for the default it leaves in hArg for playse to read.
bool SoundMng::playbgm(Table& hArg) {
    hArg.set(u"canskip", false);
    argChk_Boolean(hArg, u"loop", true);
    needs_.scopes.save.set(kFnBgm, hArg.text(u"fn", u""_s));
    return playse(onBgm(hArg));
}

void SoundMng::playseSub(PlayRecord& record, const QString& fn, const SoundPtr& sound,
                         double volume) {
    // Deals with failure only. That a sound has played out is told by the record's own "complete".
    const auto onEnd = [fn](const std::optional<QString>& failure) {
        if (failure)
            throw Raised(u"[playse] ファイル【%1】の再生に失敗しました【%2】"_s.arg(fn, *failure));
    };
    record.start(needs_.mixer, sound, volume, {[this, &record] { refreshVolume(record); }, onEnd});
}

// At each return of a loop. A fade keeps its hold on the volume.
void SoundMng::refreshVolume(PlayRecord& record) {
    // Compares records and not buffer names, since after [xchgbuf] a fade may work on a record
    // that now sits in another buffer. For the same reason the volumes below are those of the
    // buffer that holds the record now.
    for (const auto& [buf, fade] : hTw)
        if (fade.record.get() == &record)
            return;
    for (const auto& [buf, held] : hSndBuf)
        if (held.get() == &record)
            record.setVolume(scriptVolume(needs_.scopes, buf) * playerVolume(needs_.scopes, buf));
}

bool SoundMng::stopse(Table& hArg) {
    const QString buf = bufOf(hArg);
    endFade(buf);
    delPlayBuf(needs_.scopes.save, buf);
    // A closed record stays in hSndBuf until it is replaced or everything is stopped; playingIn no
    // longer returns it.
    if (const RecordPtr record = playingIn(buf))
        record->close();
    needs_.flush();
    return false;
}

bool SoundMng::stopbgm(Table& hArg) {
    needs_.scopes.save.set(kFnBgm, u"");
    return stopse(onBgm(hArg));
}

bool SoundMng::stop_allse(Table&) {
    needs_.mixer.stopAll();
    needs_.scopes.save.set(kFnBgm, u"");
    // endFade takes the entry out of hTw, so the loop starts from the front each time, and with a
    // copy of the name because the key goes with the entry.
    while (!hTw.empty())
        endFade(QString(hTw.begin()->first));
    for (const auto& [buf, record] : std::exchange(hSndBuf, {})) {
        delPlayBuf(needs_.scopes.save, buf);
        record->close();
    }
    needs_.flush();
    return false;
}

bool SoundMng::fadese(Table& hArg) {
    const QString buf = bufOf(hArg);
    endFade(buf);
    const RecordPtr record = playingIn(buf);
    if (!record)
        return false;
    // The target is saved before the fade begins, so a bookmark made halfway holds the volume that
    // the fade leads to.
    const double target = storeScriptVolume(buf, hArg, kRequired);
    needs_.flush();
    if (!record->isSounding())
        return false;
    const double time = argChk_Num(hArg, u"time", kRequired);
    // Sets the volume without an entry in hTw. volume() passes a time of 0 to get here.
    if (time == 0) {
        record->setVolume(target);
        return false;
    }

    const double delay = argChk_Num(hArg, u"delay", 0);
    Fade& fade = hTw.try_emplace(buf, needs_.stage.loop()).first->second;
    fade.record = record;
    fade.stop = argChk_Boolean(hArg, u"stop", false);
    // The starting volume is read now, before any delay. From 0.8 to a target of 0.2, an eased
    // value of 0.5 gives 0.5. Updates stop once the record is closed, because its volume may be
    // set only while it sounds.
    fade.tween.start({.time = time,
                      .delay = delay,
                      .onUpdate =
                          [record, target, from = record->volume()](double eased) {
                              if (record->isPlaying())
                                  record->setVolume(std::lerp(from, target, eased));
                          },
                      .onComplete = [this, buf] { endFade(buf); }});
    return false;
}

bool SoundMng::fadeoutse(Table& hArg) {
    hArg.set(u"volume", 0);
    argChk_Boolean(hArg, u"stop", true);
    // The loop entry goes at the start of the fade, so a bookmark made while the sound dies away
    // does not bring it back.
    delPlayBuf(needs_.scopes.save, bufOf(hArg));
    return fadese(hArg);
}

bool SoundMng::fadeoutbgm(Table& hArg) {
    needs_.scopes.save.set(kFnBgm, u"");
    return fadeoutse(onBgm(hArg));
}

bool SoundMng::stopfadese(Table& hArg) {
    endFade(bufOf(hArg));
    return false;
}

void SoundMng::endFade(const QString& buf) {
    // Taking the entry out first keeps this from recursing without end, as stopse and stopbgm call
    // endFade again and then find nothing. An early end leaves the volume where the last update
    // put it.
    const auto ended = hTw.extract(buf);
    if (!ended)
        return;
    if (Table hArg{{u"buf", buf}}; ended.mapped().stop)
        buf == u"BGM" ? stopbgm(hArg) : stopse(hArg);
    // Goes to the record that the fade worked on, where wf listens, and comes after the stop so
    // that whoever waits resumes with the sound already closed.
    ended.mapped().record->edFade.dispatch(events::complete);
}

bool SoundMng::volume(Table& hArg) {
    const QString buf = bufOf(hArg), name = soundVariable(buf, u"volume");
    const double volume = volumeOf(hArg, 1);
    if (looselyEquals(needs_.scopes.sys.get(name), volume))
        return false;
    needs_.scopes.sys.set(name, volume);
    needs_.flush();
    hArg.set(u"time", 0);
    // fadese multiplies this by the player's volume, which has to be stored by now: with 0.5 from
    // the script and a new setting of 0.6 the buffer sounds at 0.3.
    hArg.set(u"volume", scriptVolume(needs_.scopes, buf));
    return fadese(hArg);
}

bool SoundMng::xchgbuf(Table& hArg) {
    std::swap(hSndBuf[bufOf(hArg)], hSndBuf[bufOf(hArg, u"buf2")]);
    // Looking up an unused buffer above creates an empty entry, which may have changed sides in
    // the swap. It has to go, since playingIn and stop_allse use records without a null check.
    std::erase_if(hSndBuf, [](const auto& entry) { return !entry.second; });
    return false;
}

bool SoundMng::wf(Table& hArg) {
    const QString buf = bufOf(hArg);
    const RecordPtr record = playingIn(buf);
    const auto fade = hTw.find(buf);
    // With no fade running there is nothing to wait for, unless a key or click may end the wait.
    // Either of those cuts a running fade short through endFade; when the fade ends by itself,
    // that call finds nothing left to do.
    const bool canskip = argChk_Boolean(hArg, u"canskip", false);
    if (!record || (!canskip && fade == hTw.end()))
        return false;
    // After [xchgbuf] the buffer's fade is at work on another record.
    resumeOn((fade == hTw.end() ? record : fade->second.record)->edFade, canskip,
             [this, buf] { endFade(buf); });
    needs_.interpreter.next({});
    return true;
}

bool SoundMng::ws(Table& hArg) {
    const RecordPtr record = playingIn(bufOf(hArg));
    // A loop never plays out, so waiting for its end would hold the script forever.
    if (!record || record->isLooping())
        return false;
    const std::optional<double> remaining = record->remaining();
    if (remaining && *remaining <= 0) {
        record->close();
        return false;
    }
    resumeOn(*record, argChk_Boolean(hArg, u"canskip", false), [record] { record->close(); });
    // A sound in a channel knows how long it has left. A stream does not, so its wait has no time,
    // and a record that is still loading has only the listeners set above.
    if (remaining)
        needs_.interpreter.wait(*remaining);
    else if (record->isSounding())
        needs_.interpreter.wait();
    return true;
}

void SoundMng::resumeOn(EventDispatcher& source, bool canskip,
                        const std::function<void()>& before) {
    // `before` runs first, so the sound is closed or the fade ended by the time the interpreter
    // goes on.
    const Listener resume = [this, before](Event&) {
        before();
        needs_.interpreter.next(needs_.runAnalyze);
    };
    if (canskip) {
        needs_.interpreter.event(needs_.stage, events::keyDown, resume);
        needs_.interpreter.event(needs_.stage, events::mouseDown, resume);
    }
    needs_.interpreter.event(source, events::complete, resume);
}

SoundMng::RecordPtr SoundMng::playingIn(const QString& buf) const {
    const auto found = hSndBuf.find(buf);
    return found != hSndBuf.end() && found->second->isPlaying() ? found->second : nullptr;
}

// Judges the path that the search finds for the name, and not the name as the script wrote it.
bool SoundMng::isStreamed(const QString& fn) const {
    return suffixOf(needs_.gateway.searchTable().searchPath(fn, EXT_SNDLOADER)) == u"m4a";
}

void SoundMng::cache(const SoundPtr& sound, const QString& path) {
    hSnd.insert(cacheKey(path), sound);
}

// Returns the volume at which the buffer is to sound.
double SoundMng::storeScriptVolume(const QString& buf, Table& hArg, double def) {
    const double volume = volumeOf(hArg, def);
    // Saves the script's share and returns the product: 0.5 at a player's volume of 0.8 is saved
    // as 0.5 and sounds at 0.4.
    needs_.scopes.save.set(soundVariable(buf, u"volume"), volume);
    return volume * playerVolume(needs_.scopes, buf);
}

} // namespace kv
