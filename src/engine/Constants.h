#pragma once

// The read-only variables through which scripts see the machine and the engine.

namespace kv {

class HeldKeys;
class MessageLog;
class Pages;
class Stage;
class Table;
struct RunFacts;
struct ScriptState;

void defineSystemConstants(Table& tmp, const RunFacts& facts, Stage& stage);
// These are read afresh each time, so what they are given must outlive the scope's use.
void defineGetters(Table& tmp, Stage& stage, const HeldKeys& held, const MessageLog& log,
                   const ScriptState& state);
void defineLayerGetters(Table& tmp, const Pages& layer);

} // namespace kv
