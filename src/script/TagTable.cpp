/*
 * Maps tag names to handlers, and keeps the origin of those added through define() so that a clash
 * can say where the name was first taken. set() overwrites silently, while define() refuses a name
 * already present.
 */
#include "script/TagTable.h"

#include "core/Error.h"

namespace kv {

void TagTable::set(Key name, TagHandler handler) {
    // Assigning to an existing entry changes the handler in place, so a pointer obtained earlier
    // from handler() now leads to the new one. No origin is recorded here.
    hTag[name.toString()] = std::move(handler);
}

void TagTable::define(const QString& name, TagHandler handler, Origin origin) {
    if (has(name))
        errDuplicateDef(name);
    hTag.emplace(name, std::move(handler));
    hTagInf.emplace(name, std::move(origin));
}

void TagTable::errDuplicateDef(const QString& name) const {
    const auto found = hTagInf.find(name);
    // A name without an origin was added by set(), so there is no place to report.
    if (found == hTagInf.end())
        throw Raised(u"[macro] すでに定義済みのタグ[%1]です"_s.arg(name));
    const auto& [by, fn] = found->second;
    // For fn "sub" the place reads "sub.kv" for a macro and "plugin( sub )" for anything else.
    const QString place = by == Origin::By::Macro ? fn + u".kv"_s : u"plugin( %1 )"_s.arg(fn);
    throw Raised(u"[macro] すでに %1 にて定義済みのマクロ[%2]です"_s.arg(place, name));
}

const TagHandler& TagTable::handler(const QString& name) const {
    const auto found = hTag.find(name);
    if (found == hTag.end())
        throw Raised(u"未定義のタグ[%1]です"_s.arg(name));
    return found->second;
}

QStringList TagTable::names() const {
    QStringList names;
    for (const auto& entry : hTag)
        names += entry.first;
    // The map has no order of its own; sorting makes the list repeatable.
    names.sort();
    return names;
}

} // namespace kv
