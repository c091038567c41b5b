#pragma once

#include "core/Files.h"

namespace kv {

// "DejaVu Serif": a font to embed, with Latin letters and no Japanese.
inline QByteArray latinFontFile() {
    return readFile(u"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"_s);
}

} // namespace kv
