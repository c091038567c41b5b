#pragma once

#include "core/Text.h"

namespace kv {

// How a module, which knows nothing of layers, recognises a message page among display objects.
class TextFlowSource {
public:
    virtual ~TextFlowSource() = default;

    // The page's text and layout, in the text-layout markup.
    virtual QString getXmlTextFlow() const = 0;
};

} // namespace kv
