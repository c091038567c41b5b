#pragma once

#include "core/Table.h"

#include <QPointF>

#include <map>

namespace kv {

// A picture to lay over a page's base picture.
struct Face {
    QString fn;
    QPointF offset; // in stage pixels
    QString blendmode;
};

// The names that [add_face] has given to sets of pictures. It lasts for the run, and is part of no
// bookmark.
class FaceRegistry {
public:
    void addFace2Name(Table& hArg, double retinaRate);
    // The pictures that a list of face names stands for. A name that was never registered stands
    // for the picture of that name.
    std::vector<Face> resolve(const QString& list) const;

private:
    std::map<QString, std::vector<Face>> hFace;
};

} // namespace kv
