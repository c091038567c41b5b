#pragma once

#include "assets/Config.h"
#include "engine/KvLib.h"
#include "engine/Memento.h"
#include "script/TagTable.h"

namespace kv {

class MainThread;

// How an embedding host follows a run. Any of them may be empty.
struct Hooks {
    // Once, just before the first script is loaded.
    std::function<void(const KvLibPtr& lib, Scopes& scopes, TagTable& tags, const Config& config)>
        init;
    // At every wait for events.
    std::function<void(const Memento&, MainThread&)> waiting;
    // At every run of line feeds that the interpreter passes.
    std::function<void(const Memento&, unsigned lineFeeds)> cr;
    // In place of the report of a script error.
    std::function<void(const Memento&, MainThread&, const QString& text)> err;
    // Redirects "app-storage:" names, and the paths of bookmark files, snapshots and downloads.
    std::function<QString(const QString& path)> cnv_path;
};

} // namespace kv
