/*
 * Turns a font request into a Font whose lookup picks a typeface for each character: along the
 * family list, embedded face before the machine's, then the default family, and at last whatever
 * face Qt finds. Recently made fonts are kept, so equal requests share one Font and the glyphs it
 * has shaped. The lookup holds copies and a shared pointer instead of the Fonts object, so a Font
 * goes on working after Fonts is gone. Embedded fonts are held weakly.
 */
#include "runtime/display/Fonts.h"

#include "runtime/display/Characters.h"

#include <QFontDatabase>
#include <QTextLayout>

#include <algorithm>
#include <map>

namespace kv {
namespace {

constexpr double kSmallestSize = 1;
constexpr double kLargestSize = 2000;
// Each keeps the pictures of the glyphs it has drawn.
constexpr std::size_t kFontsKept = 24;
// Hinting squashes some kana at the size of a ruby, and makes neighbours differ in weight.
constexpr QFont::HintingPreference kHinting = QFont::PreferNoHinting;

constexpr QStringView kDefaultFamily = u"Noto Sans CJK JP";
constexpr std::pair<QStringView, QStringView> kAliases[] = {
    {u"_ゴシック", kDefaultFamily},
    {u"_明朝", u"Noto Serif CJK JP"},
    {u"_等幅", u"Noto Sans Mono CJK JP"},
    {u"_typewriter", u"Noto Sans Mono CJK JP"}};

// NaN compares false with both bounds, so clamping alone would not catch it. 0 becomes 1 and 5000
// becomes 2000.
double drawableSize(double size) {
    return std::isnan(size) ? kSmallestSize : std::clamp(size, kSmallestSize, kLargestSize);
}

QString withoutAlias(const QString& family) {
    for (const auto& [alias, meant] : kAliases)
        if (family == alias)
            return meant.toString();
    return family;
}

QFont styledFont(const QStringList& families, const FontRequest& request) {
    QFont font(families, -1, request.bold ? QFont::Bold : QFont::Normal, request.italic);
    // Whole pixels here, so 12.4 becomes 12; a Font keeps the fraction, since it scales the
    // typeface itself.
    font.setPixelSize(qRound(drawableSize(request.size)));
    font.setHintingPreference(kHinting);
    // Text is drawn into pictures that are blended and scaled, where coloured fringes would show.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

} // namespace

// Opens the machine's typefaces and keeps them by family and style. Size is not in the key, as
// each Font takes the typeface at its own size.
class Fonts::DeviceFaces {
public:
    // Null when the machine has no such family.
    TypefacePtr named(const QString& family, const FontRequest& style) {
        // A missing family leaves its null in the map, so the database is asked only once for each
        // family and style.
        auto [face, isNew] = named_.try_emplace({family, style.bold, style.italic});
        if (isNew && QFontDatabase::hasFamily(family)) {
            QFont font = styledFont({family}, style);
            // Adds to the strategy that styledFont() set, which a plain call would replace. With
            // merging off Qt brings in no glyphs from other families, so the order of the
            // request's list decides.
            font.setStyleStrategy(
                QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
            face->second = open(QRawFont::fromFont(font));
        }
        return face->second;
    }

    // Whatever face of the machine has the character. The search is slow, hence a last resort.
    TypefacePtr any(QStringView character, const FontRequest& style) {
        QTextLayout layout(character.toString(), styledFont({kDefaultFamily.toString()}, style));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.isEmpty())
            return nullptr;
        const QRawFont found = runs.first().rawFont();
        // Where no face has the character, Qt lays it out in a face that only draws boxes. It has
        // no tables that we could shape with, and asking for its family crashes, so the test comes
        // before the cache, which is by family.
        if (!found.isValid() || found.fontTable("cmap").isEmpty())
            return nullptr;
        TypefacePtr& face = found_[{found.familyName(), style.bold, style.italic}];
        if (!face)
            face = open(found);
        return face;
    }

private:
    static TypefacePtr open(const QRawFont& font) {
        return font.isValid() ? std::make_shared<Typeface>(font) : nullptr;
    }

    std::map<std::tuple<QString, bool, bool>, TypefacePtr> named_, found_;
};

QStringList splitFamilies(const QString& families) {
    QStringList names = families.split(u',');
    for (QString& name : names)
        name = name.trimmed();
    names.removeAll(QString());
    return names;
}

QFont deviceFont(const FontRequest& request) {
    QStringList families;
    for (const QString& family : splitFamilies(request.families))
        families += withoutAlias(family);
    return styledFont(families << kDefaultFamily.toString(), request);
}

Fonts::Fonts() : device_(std::make_shared<DeviceFaces>()) {}

FontPtr Fonts::font(const FontRequest& request) {
    const std::vector<TypefacePtr> faces = embeddedFaces(request);
    // The embedded faces are compared too: once a font is embedded or has expired, the same
    // request can resolve differently and needs a new Font.
    const auto known = std::ranges::find_if(made_, [&](const Made& made) {
        return made.request == request && made.embeddedFaces == faces;
    });
    if (known != made_.end()) {
        // Moves the hit to the end and keeps the others in order: with A, B, C a hit on A leaves
        // B, C, A. The front is thus the least recently used, the one dropped when the list is
        // full.
        std::rotate(known, known + 1, made_.end());
        return made_.back().font;
    }

    const QStringList families = splitFamilies(request.families) << kDefaultFamily.toString();
    auto lookup = [device = device_, request, families, faces](QStringView character) {
        const char32_t code = firstCodePoint(character);
        for (std::size_t i = 0; i < std::size_t(families.size()); ++i) {
            // Faces line up with the families by index, and the default family at the end has
            // none. For embedded "A,B" the third round goes straight to the machine.
            TypefacePtr face = i < faces.size() ? faces[i] : nullptr;
            if (!face)
                face = device->named(withoutAlias(families[qsizetype(i)]), request);
            if (face && face->hasGlyph(code))
                return face;
        }
        return device->any(character, request);
    };
    if (made_.size() == kFontsKept)
        made_.erase(made_.begin());
    made_.push_back({request, faces, std::make_shared<Font>(drawableSize(request.size), lookup)});
    return made_.back().font;
}

std::vector<TypefacePtr> Fonts::embeddedFaces(const FontRequest& request) const {
    std::vector<TypefacePtr> faces;
    if (!request.embedded)
        return faces;
    const auto fonts = embedded();
    for (const QString& family : splitFamilies(request.families)) {
        TypefacePtr& face = faces.emplace_back();
        // The first font of that name serves until one with the exact style turns up; of several
        // exact ones the last embedded wins.
        for (const auto& font : fonts)
            if (font->name == family &&
                (!face || (font->bold == request.bold && font->italic == request.italic)))
                face = font->face;
    }
    return faces;
}

std::shared_ptr<const EmbeddedFont> Fonts::embed(const QString& name, const QByteArray& bytes,
                                                 bool bold, bool italic) {
    const QRawFont raw(bytes, FontRequest().size, kHinting);
    if (!raw.isValid())
        return nullptr;
    auto font = std::make_shared<const EmbeddedFont>(
        EmbeddedFont{name, bold, italic, std::make_shared<Typeface>(raw)});
    // Entries whose owners have let go are dropped here, which keeps the list from growing as
    // fonts come and go.
    std::erase_if(embedded_, [](const auto& kept) { return kept.expired(); });
    embedded_.push_back(font);
    return font;
}

std::vector<std::shared_ptr<const EmbeddedFont>> Fonts::embedded() const {
    std::vector<std::shared_ptr<const EmbeddedFont>> fonts;
    for (const auto& kept : embedded_)
        if (auto font = kept.lock())
            fonts.push_back(std::move(font));
    return fonts;
}

QStringList Fonts::names() const {
    QStringList names;
    for (const auto& [alias, meant] : kAliases)
        names += alias.toString();
    for (const auto& font : embedded())
        names += font->name;
    return names + QFontDatabase::families();
}

} // namespace kv
