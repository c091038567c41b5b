/*
 * Finds out which font a module brought by comparing the number of embedded fonts with that of the
 * previous call, and checks text against the fonts registered so. For this to work, resetFontEnum
 * has to follow each load or unload separately. One map leads from font name to face and the other
 * from module to font name, and both change together.
 */
#include "text/GlyphCheck.h"

#include "runtime/display/Characters.h"

namespace kv {

void GlyphCheck::resetFontEnum(const QString& fn) {
    const auto aEnumFont = fonts_.embedded();
    const std::size_t before = std::exchange(len_aEnumFont, aEnumFont.size());
    const auto own = hFontEnumRv.find(fn);
    if (aEnumFont.size() < before && own != hFontEnumRv.end()) {
        hFontEnum.erase(own->second);
        hFontEnumRv.erase(own);
    } else if (aEnumFont.size() > before && own == hFontEnumRv.end()) {
        // The first embedded font with an unregistered name is taken for the module's. If all are
        // known, nothing is registered.
        const auto font = std::ranges::find_if(
            aEnumFont, [&](const auto& candidate) { return !hFontEnum.contains(candidate->name); });
        if (font == aEnumFont.end())
            return;
        hFontEnum[(*font)->name] = (*font)->face;
        hFontEnumRv[fn] = (*font)->name;
    }
}

bool GlyphCheck::chkFont(const QString& families, QStringView text) const {
    if (!chkFontMode)
        return true;
    const QStringList names = splitFamilies(families);
    bool complete = true;
    for (const QStringView character : charactersOf(text)) {
        const char32_t code = firstCodePoint(character);
        // Both kinds of space pass without a font, since they leave nothing to see.
        if (code == u' ' || code == u'\u3000' ||
            std::ranges::any_of(names, [&](const QString& name) { return canDraw(name, code); }))
            continue;
        // The loop goes on after a miss, so that each lacking character is traced.
        complete = false;
        myTrace(u"fontFamily=%1 指定ですが【%2】字形情報"_s.arg(families, character) +
                    (hFontEnum.contains(families) ? u"が見つかりません"_s
                                                  : u"を含んだフォントswfが読み込まれていません"_s),
                TraceLevel::Warning, true);
    }
    return complete;
}

bool GlyphCheck::canDraw(const QString& family, char32_t code) const {
    const auto font = hFontEnum.find(family);
    return font != hFontEnum.end() && font->second->hasGlyph(code);
}

} // namespace kv
