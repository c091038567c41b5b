#pragma once

#include "layers/GrpLayer.h"
#include "layers/LayerStack.h"

namespace kv {

class MovieClip;

// The class "grp", with [add_face] and the tags that drive a page's movies.
class PictureLayers : public PageClass {
public:
    explicit PictureLayers(LayerStack& stack);

    QString className() const override { return u"GrpLayer"_s; }
    std::shared_ptr<ILayer> makePage() override;

private:
    using FaceTag = std::function<bool(Table& hArg, MovieClip& movie)>;

    // On a page of another class, such a tag does nothing.
    void defineFaceTag(Key name, FaceTag tag);
    bool wa(Table& hArg, MovieClip& movie) const;

    LayerStack& stack_;
    FaceRegistry faces_;
};

} // namespace kv
