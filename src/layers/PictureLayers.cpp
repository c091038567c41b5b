#include "layers/PictureLayers.h"

namespace kv {

PictureLayers::PictureLayers(LayerStack& stack) : stack_(stack) {
    PageContext& context = stack.context();
    context.hTag.set(u"add_face", [this, &context](Table& hArg) {
        faces_.addFace2Name(hArg, context.facts.retinaRate);
        return false;
    });
}

std::shared_ptr<ILayer> PictureLayers::makePage() {
    return std::make_shared<GrpLayer>(stack_.context(), faces_);
}

} // namespace kv
