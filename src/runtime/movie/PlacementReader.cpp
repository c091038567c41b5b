/*
 * Decodes records that place or change an object, one Placement per call, by reading the BitReader
 * strictly in the order in which the fields are stored. readPlainPlacement takes a fixed layout
 * that may end in a tint; readPlacement starts with a set of flags, which decide what there is to
 * read. Fields that are not kept, filters among them, are still read past, since a field is found
 * only by where the one before it ended.
 */
#include "runtime/movie/PlacementReader.h"

namespace kv {
namespace {

// Codes past the table fall back to Normal, as do the gaps in it: 3 gives Multiply, 9 and 20 both
// give Normal. `code` must not be negative; the caller passes a byte.
BlendMode blendModeByCode(int code) {
    using enum BlendMode;
    constexpr BlendMode kModes[] = {Normal,  Normal, Layer,      Multiply, Screen,
                                    Lighten, Darken, Difference, Normal,   Normal,
                                    Normal,  Normal, Normal,     Overlay,  HardLight};
    return code < std::ssize(kModes) ? kModes[code] : Normal;
}

void skipFilters(BitReader& in) {
    enum {
        kDropShadow,
        kBlur,
        kGlow,
        kBevel,
        kGradientGlow,
        kConvolution,
        kColorMatrix,
        kGradientBevel
    };
    constexpr int kFixedSizes[] = {23, 9, 15, 27, 19, 13, 80, 19};
    for (int count = in.u8(); count > 0; --count) {
        const int kind = in.u8();
        if (kind > kGradientBevel)
            failMovie(u"未知のフィルターがあります"_s);
        // The part of variable length comes first, so a convolution of 3 by 3 skips 36 bytes here
        // and then its fixed 13.
        if (kind == kGradientGlow || kind == kGradientBevel)
            in.bytes(5 * in.u8());
        else if (kind == kConvolution)
            in.bytes(4 * in.u8() * in.u8());
        in.bytes(kFixedSizes[kind]);
    }
}

} // namespace

Placement readPlainPlacement(BitReader& in, const CharacterSource& use) {
    const int id = in.u16();
    Placement placement{.depth = in.u16()};
    placement.character = use(id, placement.depth);
    placement.matrix = in.matrix();
    if (!in.atEnd())
        placement.colorTransform = in.colorTransform(false);
    return placement;
}

Placement readPlacement(BitReader& in, const CharacterSource& use, bool extended) {
    enum Flag {
        Move,
        Id,
        Matrix,
        Tint,
        Ratio,
        Name,
        Clip,
        Actions,
        Filters,
        Blend,
        Cached,
        ClassName,
        Image,
        Visible
    };
    const int flags = extended ? in.u16() : in.u8();
    const auto has = [flags](Flag flag) { return (flags >> flag & 1) != 0; };

    Placement placement{has(Move) ? Placement::Action::Move : Placement::Action::Put, in.u16()};
    if (has(ClassName) || (has(Image) && !has(Id)))
        in.text();
    if (has(Id))
        placement.character = use(in.u16(), placement.depth);
    if (has(Matrix))
        placement.matrix = in.matrix();
    if (has(Tint))
        placement.colorTransform = in.colorTransform(true);
    if (has(Ratio))
        in.u16();
    if (has(Name))
        placement.name = in.text();
    if (has(Clip))
        placement.clipDepth = in.u16();
    if (has(Filters))
        skipFilters(in);
    if (has(Blend))
        placement.blendMode = blendModeByCode(in.u8());
    if (has(Cached) && !in.atEnd())
        in.u8();
    if (has(Visible))
        placement.visible = in.u8() != 0;
    return placement;
}

} // namespace kv
