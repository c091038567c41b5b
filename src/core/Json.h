#pragma once

#include "core/Table.h"

namespace kv {

// Compact JSON. As in ECMAScript, undefined values and functions are left out of objects.
QString stringifyJson(const Value& value);
// The members of an object come in the order of their names. Fails with an Error of the syntax
// kind.
Value parseJson(QStringView text);

} // namespace kv
