#pragma once

// A developer's mode that points out every character which the game's own fonts lack, and which
// would therefore look different on each player's machine.

#include "core/Trace.h"
#include "runtime/display/Fonts.h"

#include <map>

namespace kv {

class GlyphCheck {
public:
    GlyphCheck(const Fonts& fonts, Trace myTrace) : fonts_(fonts), myTrace(std::move(myTrace)) {}

    // After a module was loaded or unloaded: registers the font it brought, or forgets it.
    void resetFontEnum(const QString& fn);
    // Traces each character that no registered font of the list can draw; false if there is one.
    bool chkFont(const QString& families, QStringView text) const;

    bool chkFontMode = false;

private:
    bool canDraw(const QString& family, char32_t code) const;

    const Fonts& fonts_;
    Trace myTrace;
    std::map<QString, TypefacePtr> hFontEnum;
    std::map<QString, QString> hFontEnumRv; // the name of each module's font
    std::size_t len_aEnumFont = 0;
};

} // namespace kv
