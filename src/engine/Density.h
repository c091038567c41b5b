#pragma once

// How many stage pixels a configured pixel is. On Linux and most desktops that is one; phones, and
// desktops whose screen is smaller than the game, scale.

#include "assets/RunFacts.h"

#include <QSizeF>

namespace kv {

class Host;
struct Descriptor;

// Before the configuration is read: what the descriptor asks for and the screen can give.
void detectHighDensity(RunFacts& facts, Host& host, const Descriptor& descriptor);
// Takes the largest rate at which `content` fits `screen`.
void scaleToFit(RunFacts& facts, QSizeF screen, QSizeF content);
// Scales a game of the `logical` size to fit `screen`, on the systems that do.
void fitToScreen(RunFacts& facts, Host& host, QSizeF screen, QSizeF logical);

} // namespace kv
