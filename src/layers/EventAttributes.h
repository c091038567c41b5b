#pragma once

#include "core/Table.h"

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

} // namespace kv
