#pragma once

#include "runtime/movie/BitReader.h"
#include "runtime/movie/Movie.h"

#include <functional>

namespace kv {

// Gives the character of an id that is being placed at a depth.
using CharacterSource = std::function<Character(int id, int depth)>;

// The three generations of the record that places an object: the first, and the later two.
Placement readPlainPlacement(BitReader& in, const CharacterSource& use);
Placement readPlacement(BitReader& in, const CharacterSource& use, bool extended);

} // namespace kv
