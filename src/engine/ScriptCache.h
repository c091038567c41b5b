#pragma once

// Every script that has been loaded, as tokens. A script is read, rewritten and parsed once, and
// then kept for the run, whichever spelling of its name leads to it.

#include "script/Rewritings.h"

#include <QHash>

namespace kv {

class Diagnostics;
class Gateway;
struct RunFacts;

class ScriptCache {
public:
    ScriptCache(Gateway& gateway, const RunFacts& facts, Diagnostics& diagnostics)
        : gateway_(gateway), facts_(facts), diagnostics_(diagnostics) {}

    // Null when the script is not loaded. Fails for a name that leads to no script.
    std::shared_ptr<Script> getCacheScr(const QString& fn);
    // Starts the load and has the running pseudo-thread join it.
    void load(const QString& fn);
    // The script will be read from its file again.
    void forget(const QString& fn);

    CharMacros charMacros;

private:
    const QString& getRealFn(const QString& fn);
    void add(const QString& path, const QByteArray& bytes);

    Gateway& gateway_;
    const RunFacts& facts_;
    Diagnostics& diagnostics_;
    QHash<QString, std::shared_ptr<Script>> hScrTokens;
    // Every call of a macro names its script, which is too often to search for it.
    QHash<QString, QString> realNames_;
    QString tailOfRealNames_;
};

} // namespace kv
