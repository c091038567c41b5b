#pragma once

#include <QImage>

namespace kv {

// Averages each pixel with those in a box around it, a number of times over; three passes come
// close to a Gaussian. A running sum makes the cost the same for every size of box.
struct BoxBlur {
    double width = 4, height = 4; // of the box, 0 to 255; 1 or less does nothing
    int passes = 1;

    // How far it carries a pixel.
    QMargins reach() const;
    // `image` is premultiplied ARGB or Alpha8; beyond its edges all is transparent.
    void apply(QImage& image) const;
};

} // namespace kv
