#pragma once

namespace kv {

class TagTable;
class Variables;

// [let], and the tags that work out a value from their attributes and then store it as [let] does.
void addLetTags(TagTable& hTag, Variables& variables);

} // namespace kv
