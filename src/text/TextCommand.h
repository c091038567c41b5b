#pragma once

// Links, spans, pictures and the like travel inside the text, written as a ruby group over an
// ideographic space, so that they reach the log and come back from it with their text.

#include "core/Text.h"

namespace kv {

inline QString textCommand(QStringView name, const QString& arguments = {}) {
    return u"｜\u3000《%1｜%2》"_s.arg(name, arguments);
}

} // namespace kv
