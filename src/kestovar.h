#pragma once

// The one header of a program that embeds the engine; see docs/embedding.md. Give a FrameLoop a
// Host, put a Sprite on a Stage, and have a MainThread start a game in that.

#include "engine/MainThread.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"
