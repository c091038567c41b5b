#pragma once

// AMF 3, the serialisation of the store, bookmarks, pack catalogues and parts of the layer records.
// Each call is one value with reference tables of its own. Functions are left out of tables and
// become undefined elsewhere. Damaged input fails with an Error, and so does a value that is too
// deeply nested or contains itself.

#include "core/ByteStream.h"
#include "core/Table.h"

namespace kv {

void writeAmf3(ByteWriter& out, const Value& value);
Value readAmf3(ByteReader& in);

QByteArray toAmf3(const Value& value);
Value fromAmf3(const QByteArray& bytes);

} // namespace kv
