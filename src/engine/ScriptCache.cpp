/*
 * Finds, loads and rewrites scripts, and keeps the results under the file name that the search
 * path leads to. Lookups and loads both go through that search, so different spellings meet in one
 * entry. The answers of the search are remembered too, for as long as the user's file name tail
 * stays the same.
 */
#include "engine/ScriptCache.h"

#include "assets/Gateway.h"
#include "assets/LoadMng.h"
#include "core/Error.h"
#include "engine/Diagnostics.h"

namespace kv {

std::shared_ptr<Script> ScriptCache::getCacheScr(const QString& fn) {
    return hScrTokens.value(getRealFn(fn));
}

void ScriptCache::load(const QString& fn) {
    // The path is settled here and bound to the callback, so a change of the tail during the load
    // does not alter the key that add() stores under.
    const QString path = gateway_.searchTable().searchPath(fn, EXT_URLLOADER);
    LoadMng group(gateway_);
    group.goURLLoader(fn, std::bind_front(&ScriptCache::add, this, path));
    group.join();
    group.start();
}

void ScriptCache::forget(const QString& fn) {
    hScrTokens.remove(getRealFn(fn));
    realNames_.clear();
}

const QString& ScriptCache::getRealFn(const QString& fn) {
    // The tail can change which file a name leads to, so remembered answers hold for one tail.
    if (tailOfRealNames_ != facts_.userFnTail) {
        tailOfRealNames_ = facts_.userFnTail;
        realNames_.clear();
    }
    auto known = realNames_.constFind(fn);
    // The search runs before the insertion, so a name that fails is not remembered. The reference
    // returned below points into the hash and is good until the next call that changes it.
    if (known == realNames_.cend())
        known = realNames_.insert(fn, getFn(gateway_.searchTable().searchPath(fn, EXT_URLLOADER)));
    return *known;
}

void ScriptCache::add(const QString& path, const QByteArray& bytes) {
    // Zero means that the bytes are good; another value is the line to report.
    if (const unsigned line = lineOfBadUtf8(bytes)) {
        const bool enciphered = path.endsWith(u'_') || path.startsWith(u"pack:");
        throw Raised(u"スクリプト【%1】の%2行目の文字コードがUTF-8ではありません%3"_s.arg(
            decodePercent(path), QString::number(line),
            enciphered ? u"（暗号の鍵が違う可能性があります）"_s : QString()));
    }
    const auto script = std::make_shared<Script>(decodeUtf8(bytes));
    diagnostics_.callAndTryCatch([&] { charMacros.replaceScriptChar2macro(*script); },
                                 u"MainThread.replaceScriptChar2macro"_s);
    const auto matchPath = std::bind_front(&SearchTable::matchPath, &gateway_.searchTable());
    diagnostics_.callAndTryCatch([&] { replaceScript_Wildcard(*script, matchPath); },
                                 u"MainThread.replaceScript_Wildcard"_s);
    // Stored after both rewritings, so getCacheScr() does not hand out a script that is still
    // being changed. Holders of an earlier copy keep theirs.
    hScrTokens.insert(getFn(path), script);
}

} // namespace kv
