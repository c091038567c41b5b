#pragma once

// The game's music, effects and system sounds, each in a named buffer, and the tags that steer
// them. Sounds are cached for the whole run, so that one that was heard before starts at once.

#include "runtime/loop/PseudoThread.h"
#include "runtime/loop/Tween.h"
#include "script/Scopes.h"
#include "script/TagTable.h"
#include "sound/PlayRecord.h"

#include <QHash>

#include <map>

namespace kv {

class Gateway;
class Stage;
struct RunFacts;

class SoundMng {
public:
    struct Needs {
        TagTable& hTag;
        Scopes& scopes;
        std::function<void()> flush;
        Stage& stage;
        PseudoThread& interpreter;
        Step runAnalyze;
        Gateway& gateway;
        Mixer& mixer;
        Trace myTrace;
        std::function<bool()> isSkipKeyDown;
        const RunFacts& facts;
    };

    // Starts one looping sound again. It joins the interpreter to the load, so each takes a step.
    using Restart = std::function<void()>;

    explicit SoundMng(Needs needs);

    // Fills the cache ahead of need. Empty names are passed over.
    void loadAheadSnd(const QStringList& aFn);
    // Stops all sound, and returns the restarts of what loops according to `save`: the scope just
    // loaded, or the one before it to keep the music through a reload.
    std::vector<Restart> loadFromSaveObj(const Table& save);

private:
    using RecordPtr = std::shared_ptr<PlayRecord>;

    struct Fade {
        explicit Fade(FrameLoop& loop) : tween(loop) {}

        Tween tween;
        RecordPtr record;
        bool stop = false;
    };

    void defineTags();
    bool playse(Table& hArg);
    bool playbgm(Table& hArg);
    bool stopse(Table& hArg);
    bool stopbgm(Table& hArg);
    bool stop_allse(Table& hArg);
    bool fadese(Table& hArg);
    bool fadeoutse(Table& hArg);
    bool fadeoutbgm(Table& hArg);
    bool stopfadese(Table& hArg);
    bool volume(Table& hArg);
    bool xchgbuf(Table& hArg);
    bool wf(Table& hArg);
    bool ws(Table& hArg);

    // Null unless the buffer is playing.
    RecordPtr playingIn(const QString& buf) const;
    bool isStreamed(const QString& fn) const;
    void cache(const SoundPtr& sound, const QString& path);
    void playseSub(PlayRecord& record, const QString& fn, const SoundPtr& sound, double volume);
    void refreshVolume(PlayRecord& record);
    double storeScriptVolume(const QString& buf, Table& hArg, double def);
    void endFade(const QString& buf);
    // Has the interpreter go on when `source` completes, or at a key or click with `canskip`.
    void resumeOn(EventDispatcher& source, bool canskip, const std::function<void()>& before);

    Needs needs_;
    QHash<QString, SoundPtr> hSnd;
    std::map<QString, RecordPtr> hSndBuf;
    std::map<QString, Fade> hTw;
    Lifetime lifetime_;
};

} // namespace kv
