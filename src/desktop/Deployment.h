#pragma once

// What whoever ships the player decides. Each setting is built in through the CMake variable of its
// name, and an environment variable of that name takes precedence.

#include "core/Text.h"

namespace kv {

// KESTOVAR_KEY_FILE: a file of 256 printable characters. Fails with an Error for any other.
QString deployedAssetKey();
// KESTOVAR_SUPPORT_ADDRESS
QString deployedSupportAddress();

} // namespace kv
