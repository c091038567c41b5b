#pragma once

// The two rewritings that a script's tokens undergo before they run.

#include "script/Script.h"

#include <map>

namespace kv {

// Characters and bracket pairs in plain text that stand for tags.
class CharMacros {
public:
    bool has(const QString& character) const;
    // Whether the character has a meaning of its own in scripts.
    static bool isRefused(const QString& character);

    void addCharacter(const QString& character, const QString& tag);
    void addBrackets(QChar open, QChar close, const QString& tag);

    void replaceScriptChar2macro(Script& script, unsigned from = 0) const;

private:
    struct Macro {
        QString tag;
        std::optional<QChar> close;
    };

    std::optional<QStringList> split(QStringView text) const;

    std::map<QString, Macro, std::less<>> hC2M;
    QString closers_;
};

// Makes [call fn=name*] and [loadplugin fn=name*] one tag for each file that matches.
using MatchPath = std::function<QStringList(const QString& pattern, const QString& ext)>;
void replaceScript_Wildcard(Script& script, const MatchPath& matchPath);

} // namespace kv
