#pragma once

// Tags that move, scale, turn and fade pages and modules over time: single tweens, which a script
// can wait for, and named sequences. Nothing of either goes into a bookmark.

#include "Sequence.h"
#include "engine/Module.h"

namespace kv {

class Doduziz : public Sprite, public Module {
public:
    explicit Doduziz(Stage& stage) : loop_(stage.loop()), tweens_(loop_) {}

    bool init(Table& hArg) override;

private:
    bool tsy(Table& hArg);
    bool wait_tsy(Table& hArg);
    bool stop_tsy(Table& hArg);
    bool zoom_tsy(Table& hArg);
    bool tsy_seq_new(Table& hArg);
    void tsy_seq_push(Sequence& sequence, Table& hArg) const;
    void tsy_seq_replay(Sequence& sequence, Table& hArg) const;
    // A tag that works on the sequence that `seq` names.
    KvLib::TagHandler onSequence(std::function<void(Sequence&, Table&)> tag);

    DisplayObjectPtr targetOf(const Table& hArg) const;
    Motion readMotion(Table& hArg, const QString& messagePrefix) const;
    double readEnd(Table& hArg, Key property, double current) const;
    double readDuration(Table& hArg, Key name, double def) const;
    Timing readTiming(Table& hArg, Key delay) const;
    CutShort readCutShort(Table& hArg) const;
    [[noreturn]] void refuse(const QString& messagePrefix, Key attribute) const;

    FrameLoop& loop_;
    TweenTable tweens_;
    std::map<QString, std::unique_ptr<Sequence>> sequences_;
    // Those that lost their name to a new one, and run on.
    std::vector<std::unique_ptr<Sequence>> replaced_;
};

} // namespace kv
