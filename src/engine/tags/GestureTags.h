#pragma once

namespace kv {

class ScriptEvents;
class Stage;
class Table;
class TagTable;

// [gesture_event], which does nothing unless a press is a tap.
void addGestureTags(TagTable& hTag, ScriptEvents& events, Stage& stage, Table& tmp);

} // namespace kv
