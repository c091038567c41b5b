#pragma once

// The layers' part of a bookmark: a table of zlib-compressed bytes. Under each layer's name are the
// records of its fore and back pages; under ",sort", which no layer can be called, is the place of
// every page and module on the stage. Records carry no class and no version.

#include "layers/LayerStack.h"

namespace kv {

// Records the layers listed in `layer`, and the order of everything.
void recordLayers(const LayerStack& stack, const Table& hArg, Table& records);
// Fails as playback would, but before anything is changed.
void checkLayerRecords(const LayerStack& stack, const Table& records);
// A layer without a record keeps its pages. The caller starts `group`.
void playbackLayers(LayerStack& stack, LoadMng& group, const Table& records);

} // namespace kv
