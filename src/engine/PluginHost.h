#pragma once

// Loads modules, and places them among the layers. A module is a movie file of the game's and, if
// it has code, a shared library of the same base name that belongs to the player.

#include "engine/KvLib.h"
#include "layers/LayerServices.h"
#include "runtime/loop/Lifetime.h"

namespace kv {

class Diagnostics;
class GlyphCheck;
class LayerStack;
struct EmbeddedFont;

class PluginHost {
public:
    struct Uses {
        TagTable& hTag;
        Table& tmp;
        PluginTable& hPlugin;
        Stage& stage;
        Gateway& gateway;
        const RunFacts& facts;
        const LayerStack& layers;
        GlyphCheck& glyphCheck;
        Diagnostics& diagnostics;
        KvLibPtr lib;
    };

    explicit PluginHost(Uses uses);
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;
    ~PluginHost();

private:
    bool loadplugin(Table& hArg);
    bool unloadplugin(Table& hArg);
    bool plugin(Table& hArg);

    void loaded(Loader& container, Table hArg);
    // Gives the failure's message, if init fails.
    std::optional<QString> start(Loader& container, Table& hArg);
    void embedFonts(const QString& fn, const Loader& container);
    void restack(Loader& container, const QString& name, Table& hArg);
    int indexToDiveOrRide(const QString& name, const QString& target) const;

    Uses uses_;
    std::vector<DisplayObjectPtr> roots_; // of every module with code that this run has loaded
    std::multimap<QString, std::shared_ptr<const EmbeddedFont>> fonts_; // by module
    Lifetime lifetime_;
};

} // namespace kv
