/*
 * Keeps lists of pictures under face names and turns a comma list of such names into the pictures
 * to lay, in the order of the list and, within a name, in that of registration.
 */
#include "layers/FaceRegistry.h"

#include "core/Error.h"
#include "layers/LayerStack.h"
#include "script/Attributes.h"

#include <algorithm>

namespace kv {

void FaceRegistry::addFace2Name(Table& hArg, double retinaRate) {
    const QString name = requiredText(hArg, u"add_face", u"name");
    const QPointF offset{argChk_Num(hArg, u"dx", 0), argChk_Num(hArg, u"dy", 0)};
    // The offset is scaled once, here: a dx of 10 at a rate of 2 is kept as 20. Without fn, the
    // name is the picture.
    Face face{hArg.text(u"fn", name), offset * retinaRate, hArg.text(u"blendmode")};

    std::vector<Face>& faces = hFace[name];
    // Only the picture is compared, so the same one at another offset or blend mode is refused
    // too.
    if (std::ranges::count(faces, face.fn, &Face::fn) > 0)
        throw Raised(u"[add_face] 一つのnameに対して同じ画像を複数割り当てられません"_s);
    faces.push_back(std::move(face));
}

std::vector<Face> FaceRegistry::resolve(const QString& list) const {
    std::vector<Face> faces;
    for (const QString& name : splitNames(list)) {
        if (name.isEmpty())
            throw Raised(u"face属性に空要素が含まれます"_s);
        if (const auto registered = hFace.find(name); registered != hFace.end())
            faces.insert(faces.end(), registered->second.begin(), registered->second.end());
        else
            faces.push_back({name});
    }
    return faces;
}

} // namespace kv
