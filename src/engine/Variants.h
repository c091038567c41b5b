#pragma once

// Where the kinds of host differ in what a script can do on them.

namespace kv {

class TagTable;
struct RunFacts;
struct SystemFacts;

// Whether a press is the tap gesture, and a click a whole press and release.
bool isPlayedByTouch(const RunFacts& facts, const SystemFacts& system);
// Makes the tags that the system has no means for do nothing, so that one script runs everywhere.
void disableUnavailableTags(TagTable& hTag, const RunFacts& facts, const SystemFacts& system);

} // namespace kv
