#pragma once

#include "core/Text.h"

#include <functional>

namespace kv {

// What start-up found out about this run, and every component reads. The engine owns the one
// instance and keeps it up to date.
struct RunFacts {
    bool isAIR = true; // an installed application or the stand-alone player; not a web page
    QString osName;    // WIN, MAC, LNX, AND or IOS
    unsigned swfVersion = 0;

    // Stage pixels: the configured size times retinaRate.
    int stageW = 0;
    int stageH = 0;
    bool isRetina = false;
    double retinaRate = 1;
    QString retinaFnTail;
    QString userFnTail;

    // Opaque; lies under the pictures of transitions and snapshots.
    std::uint32_t uiBgColor = 0xFF000000;

    QString cfg_path;
    // An embedding host may redirect the engine's own files.
    std::function<QString(const QString&)> cnv_path = [](const QString& path) { return path; };
};

// Whether the right and middle buttons reach the engine; an old browser keeps them to itself.
inline bool hasThreeButtons(const RunFacts& facts) {
    constexpr unsigned kSince = 15;
    return facts.isAIR || facts.swfVersion >= kSince;
}

} // namespace kv
