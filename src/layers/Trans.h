#pragma once

// The layer manager: what the rest of the engine knows of the screen. It owns the stack of layers,
// the transition and the edge cover, and defines the tags that concern layers of every class. The
// tags of one class come with that class (see PageClass).
//
// The stage, from the bottom: the background; pages, modules and the transition's two pictures, in
// whatever order the script leaves them; the edge cover; the debug overlay.

#include "layers/DebugOverlay.h"
#include "layers/LayerStack.h"
#include "layers/RenderTrace.h"
#include "layers/Transition.h"

namespace kv {

class StatsPanel;

class Trans {
public:
    // Knows picture layers from the start; add other classes through layers().addPageClass().
    Trans(LayerServices services, DebugOverlay& overlay);
    Trans(const Trans&) = delete;
    Trans& operator=(const Trans&) = delete;
    ~Trans();

    LayerStack& layers() { return stack_; }
    const LayerStack& layers() const { return stack_; }
    // The names of the pictures on both pages of every picture layer, as the keys of a table.
    Table hPics() const;

    // See LayerRecords.h. Playback ends a running transition first.
    void recordAMF(const Table& hArg, Table& records) const;
    void checkAMF(const Table& records) const;
    void playbackAMF(LoadMng& group, const Table& records);

    // Draws over `bitmap` what `page`, `layer` and `plugin` name.
    void snapshotWithPlugin(QImage& bitmap, Table& hArg) const;

    // To be called when the stage's size has changed.
    void resizeCache() { transition_.resizeCache(); }
    // Blacks out the screen beyond the stage. With `rotated`, width and height are exchanged.
    void redrawCover(bool rotated = false);

private:
    bool add_lay(Table& hArg);
    bool lay(Table& hArg);
    bool clear_lay(Table& hArg);
    bool dump_lay(Table& hArg);
    bool stats(Table& hArg);

    PageContext context_;
    DebugOverlay& overlay_;
    std::shared_ptr<Sprite> sprCover;
    std::shared_ptr<StatsPanel> stats_;
    LayerStack stack_;
    Transition transition_;
    std::optional<RenderTrace> renderTrace_;
};

} // namespace kv
