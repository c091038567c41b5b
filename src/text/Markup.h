#pragma once

// The text-layout markup: a flow as XML, for records and dumps, and the attribute lists by which
// scripts choose a layout.

#include "text/TextFlow.h"

namespace kv {

// The name="value" pairs of one element. Fails with a raised text.
Table parseAttributeList(const QString& list);

QString exportMarkup(const TextFlow& flow, bool withText);
// Replaces the flow's root and text. Pictures come back by name and size, for the caller to load.
// Fails with an Error, and then the flow is as it was.
void importMarkup(TextFlow& flow, const QString& markup);

} // namespace kv
