#pragma once

// What buttons and links make of the attributes that they have in common.

#include "core/Table.h"

#include <optional>

namespace kv {

// The attributes that describe a script event, picked out of a tag's for the event registry. With
// a `prefix`, as in r_label, that is left off their names.
inline Table eventRegistration(const Table& hArg, const QString& prefix = {}) {
    Table registration;
    for (const QString& name : {u"fn"_s, u"label"_s, u"call"_s, u"global"_s, u"arg"_s}) {
        if (const Value* value = hArg.find(QString(prefix + name)))
            registration.set(name, *value);
    }
    return registration;
}

// For `onenter` and `onleave`, which name a label to call for as long as their owner lasts.
inline Table hoverRegistration(const Table& hArg, Key attribute) {
    Table registration{{u"label", hArg.get(attribute)}, {u"call", true}, {u"global", true}};
    if (hArg.has(u"arg"))
        registration.set(u"arg", hArg.get(u"arg"));
    return registration;
}

// What [playse] is to get for a sound attribute such as `clickse`; nothing when it is not given.
inline std::optional<Table> soundAttributes(const Table& hArg, const QString& attribute) {
    const QString fn = hArg.text(attribute);
    if (fn.isEmpty())
        return {};
    Table sound{{u"fn", fn}, {u"join", false}};
    if (const Value* buffer = hArg.find(QString(attribute + u"buf"_s)))
        sound.set(u"buf", *buffer);
    return sound;
}

} // namespace kv
