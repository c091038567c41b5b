#pragma once

#include "script/Scopes.h"

namespace kv {

// One moment of a game, for an embedding host to show or to go back to. It is a compressed copy:
// nothing that the engine does later reaches it, and each read gives a fresh table.
class Memento {
public:
    Memento(const Table& layerRecords, const Scopes& scopes);

    Table hPages() const;
    Table hSysVal() const { return scope(u"sys"); }
    Table hSaveVal() const { return scope(u"save"); }
    Table hTmp() const { return scope(u"tmp"); }
    Table hMp() const { return scope(u"mp"); }

    // Of the token that ran last; empty and zero before the first.
    QString scriptFn;
    unsigned idxToken = 0;
    unsigned lineNum = 0;
    unsigned colNumS = 0;
    unsigned colNumE = 0;

private:
    Table scope(Key name) const;

    QByteArray layers_;
    QByteArray scopes_;
};

} // namespace kv
