/*
 * Builds the state that text renderers share, with a link hint only where the host reports a
 * cursor.
 */
#include "text/TextContext.h"

#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "runtime/loop/Host.h"

namespace kv {

// The base is filled first, so stage and myTrace already name its members here.
TextContext::TextContext(TextServices services)
    : TextServices(std::move(services)), glyphCheck(stage.fonts(), myTrace) {
    if (hasCursor())
        hint.emplace(stage);
}

bool TextContext::hasCursor() const {
    return stage.loop().host().facts().hasCursor;
}

} // namespace kv
