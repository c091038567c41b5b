#pragma once

#include "runtime/movie/BitReader.h"
#include "runtime/movie/Movie.h"

namespace kv {

// Reads a shape's definition, from after its id. `version` is that of the record, 1 to 4. Picture
// fills come back with their id and transform, but without their picture.
ShapeData readShape(BitReader& in, int version);

} // namespace kv
