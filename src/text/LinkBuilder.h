#pragma once

#include "text/Link.h"
#include "text/TextContext.h"

namespace kv {

// Makes the link that the object of a link command describes, with its looks, sounds and script
// events. `showHint` is given the text of the hint, if the link has one, when the pointer enters.
std::shared_ptr<Link> buildLink(TextContext& context, Table& hArg,
                                std::function<void(const Link&, const QString&)> showHint);

// The attributes that such a link gives to the text inside it.
Table linkSpanAttributes(const Table& hArg);

} // namespace kv
