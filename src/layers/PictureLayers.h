#pragma once

#include "layers/GrpLayer.h"
#include "layers/LayerStack.h"

namespace kv {

// The class "grp", with [add_face] and the tags that drive a page's movies.
class PictureLayers : public PageClass {
public:
    explicit PictureLayers(LayerStack& stack);

    QString className() const override { return u"GrpLayer"_s; }
    std::shared_ptr<ILayer> makePage() override;

private:
    LayerStack& stack_;
    FaceRegistry faces_;
};

} // namespace kv
