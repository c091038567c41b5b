#pragma once

// Targets for whatever a stranger can hand a player. A target may fail with a Failure, as the
// engine would; anything else that goes wrong is a finding. `./dev fuzz` runs them under libFuzzer,
// and the ordinary tests replay their seeds and everything in findings/<target>/.

#include "support/Game.h"

#include <map>

namespace kv {

struct FuzzTarget {
    FuzzTarget(const char* name, QByteArrayList (*seeds)(), void (*attack)(const QByteArray&));

    static std::map<std::string, const FuzzTarget*>& all();
    void run(const QByteArray& input) const;

    QByteArrayList (*seeds)(); // sound inputs to start from
    void (*attack)(const QByteArray&);
};

// A game with a picture layer "base", a message layer "mes", a video layer "mov" and the picture
// "dot", which can write only into its own folder.
std::unique_ptr<Game> startStand(const QString& script = u"[s]"_s);
// The same, shared between inputs for speed, and started afresh now and then.
Game& sharedStand();
void closeSharedStand();

} // namespace kv
