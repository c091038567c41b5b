/*
 * Turns a tag's attributes into a display filter. FilterFactory::build picks a builder by the text
 * of `filter`; the builder lays a Reader over the tag's table, fills a plain description and hands
 * it to finish. A value out of range does not stop the reading: the Reader keeps the name of the
 * first one, and finish throws instead of making the filter. A builder must therefore end in
 * finish, or a noted fault would go unreported.
 */
#include "layers/FilterFactory.h"

#include "core/Error.h"
#include "runtime/display/Filters.h"
#include "script/Attributes.h"

namespace kv {

namespace {

struct Range {
    double lowest, highest;
};

constexpr Range kAngle{0, 360};
// The upper end is the largest unsigned 32-bit number, so a color that passes does not wrap in
// toUint32.
constexpr Range kColor{0, 4294967295};
constexpr Range kAlpha{0, 1};
constexpr Range kByte{0, 255};
constexpr Range kQuality{1, 15};

// Every attribute is read before any is judged, so a value out of range is only noted at first.
class Reader {
public:
    explicit Reader(Table& hArg) : hArg_(hArg) {}

    double number(Key name, double def) { return argChk_Num(hArg_, name, def); }
    bool flag(Key name, bool def = false) { return argChk_Boolean(hArg_, name, def); }
    QRgb color(Key name, double def) { return toUint32(within(kColor, name, def)); }

    double within(Range range, Key name, double def) {
        const double value = number(name, def);
        // Both ends are allowed. NaN fails both comparisons and so counts as out of range. The
        // value is returned even then, and callers may use it only to fill a description that
        // finish will refuse.
        require(value >= range.lowest && value <= range.highest, name);
        return value;
    }

    BoxBlur box(double def) {
        return {within(kByte, u"f_blur_x", def), within(kByte, u"f_blur_y", def)};
    }
    int quality() { return toInt32(within(kQuality, u"f_quality", 1)); }

    // The count is a double because the convolution passes a product of two unchecked attributes.
    // A missing matrix gives an empty list, which is a fault even if the count is 0.
    std::vector<double> matrix(double count) {
        std::vector<double> elements;
        if (hArg_.has(u"f_matrix"))
            for (const QString& element : hArg_.text(u"f_matrix").split(u','))
                elements.push_back(textToNumber(element));
        require(!elements.empty() && double(elements.size()) == count, u"f_matrix");
        return elements;
    }

    void require(bool sound, Key name) {
        // Later faults are dropped, so the order in which a builder reads its attributes decides
        // which one the message names.
        if (!sound && firstFault_.isEmpty())
            firstFault_ = name.toString();
    }

    template <typename Description>
    FilterPtr finish(const Description& description) const {
        if (!firstFault_.isEmpty())
            throw Raised(u"Filter【%1】引数%2が異常です"_s.arg(hArg_.text(u"filter"), firstFault_));
        return makeFilter(description);
    }

private:
    Table& hArg_;
    QString firstFault_;
};

FilterPtr buildBevel(Table& hArg) {
    Reader read(hArg);
    // Designated initialisers are evaluated in the order written, so the attributes are judged
    // from top to bottom.
    Bevel bevel{.distance = read.number(u"f_distance", 4),
                .angle = read.within(kAngle, u"f_angle", 45),
                .highlightColor = read.color(u"f_highlight_color", 0xFFFFFF),
                .highlightAlpha = read.within(kAlpha, u"f_highlight_alpha", 1),
                .shadowColor = read.color(u"f_shadow_color", 0),
                .shadowAlpha = read.within(kAlpha, u"f_shadow_alpha", 1),
                .blur = read.box(4),
                .strength = read.within(kByte, u"f_strength", 2)};
    bevel.blur.passes = read.quality();
    bevel.knockout = read.flag(u"f_knockout");
    const QString type = hArg.text(u"f_type");
    // There is no default: a missing f_type is a fault as well. The choice below then falls to
    // Full, but finish throws before that is used.
    read.require(type == u"inner" || type == u"outer" || type == u"full", u"f_type");
    bevel.type = type == u"inner"   ? Bevel::Type::Inner
                 : type == u"outer" ? Bevel::Type::Outer
                                    : Bevel::Type::Full;
    return read.finish(bevel);
}

FilterPtr buildBlur(Table& hArg) {
    Reader read(hArg);
    BoxBlur blur = read.box(4);
    blur.passes = read.quality();
    return read.finish(blur);
}

FilterPtr buildDropShadow(Table& hArg) {
    Reader read(hArg);
    DropShadow shadow{.distance = read.number(u"f_distance", 4),
                      .angle = read.within(kAngle, u"f_angle", 45),
                      .color = read.color(u"f_color", 0),
                      .alpha = read.within(kAlpha, u"f_alpha", 1),
                      .blur = read.box(4),
                      .strength = read.within(kByte, u"f_strength", 1)};
    shadow.blur.passes = read.quality();
    shadow.inner = read.flag(u"f_inner");
    shadow.knockout = read.flag(u"f_knockout");
    shadow.hideObject = read.flag(u"f_hide_object");
    return read.finish(shadow);
}

FilterPtr buildGlow(Table& hArg) {
    Reader read(hArg);
    Glow glow{.alpha = read.within(kAlpha, u"f_alpha", 1), .blur = read.box(6)};
    glow.color = read.color(u"f_color", 0xFF0000);
    glow.inner = read.flag(u"f_inner");
    glow.knockout = read.flag(u"f_knockout");
    glow.blur.passes = read.quality();
    glow.strength = read.within(kByte, u"f_strength", 2);
    return read.finish(glow);
}

FilterPtr buildColorMatrix(Table& hArg) {
    Reader read(hArg);
    ColorMatrix matrix{};
    if (hArg.has(u"f_matrix")) {
        const std::vector<double> elements = read.matrix(matrix.elements.size());
        // A list of the wrong length has only been noted as a fault so far, and copying a longer
        // one would run past the array.
        if (elements.size() == matrix.elements.size())
            std::ranges::copy(elements, matrix.elements.begin());
        return read.finish(matrix);
    }
    // RtoR, GtoR, BtoR, AtoR, pR, RtoG and so on.
    auto element = matrix.elements.begin();
    for (const QChar to : u"RGBA"_s) {
        // The default is 1 where a channel feeds itself and 0 elsewhere, so a tag that names no
        // element leaves the colors as they are. Each pass of the outer loop writes five elements,
        // four factors and the added constant, 20 in all.
        for (const QChar from : u"RGBA"_s)
            *element++ = read.number(u"%1to%2"_s.arg(from, to), from == to);
        *element++ = read.number(u"p%1"_s.arg(to), 0);
    }
    return read.finish(matrix);
}

FilterPtr buildConvolution(Table& hArg) {
    Reader read(hArg);
    const double columns = read.number(u"f_matrixX", 0), rows = read.number(u"f_matrixY", 0);
    Convolution convolution{.columns = toInt32(columns),
                            .divisor = read.number(u"f_divisor", 1),
                            .bias = read.number(u"f_bias", 0),
                            .alpha = read.number(u"f_alpha", 0)};
    // This color goes through parseInt and no range check, unlike those read by Reader::color. The
    // number is written back so that the table holds what was used.
    convolution.color = toUint32(parseInt(hArg.text(u"f_color")));
    hArg.set(u"f_color", double(convolution.color));
    convolution.preserveAlpha = read.flag(u"f_preserveAlpha", true);
    convolution.clamp = read.flag(u"f_clamp", true);
    convolution.elements = read.matrix(columns * rows);
    // The product alone does not prove the shape: 2 columns and 2.5 rows match five elements.
    // Comparing with the converted number refuses fractions and values too large for an int. The
    // number of rows is not stored.
    read.require(columns >= 1 && columns == convolution.columns && rows == std::floor(rows),
                 u"f_matrix");
    return read.finish(convolution);
}

constexpr std::pair<QStringView, FilterPtr (*)(Table&)> kKinds[] = {
    {u"bevel", buildBevel},
    {u"blur", buildBlur},
    {u"drop_shadow", buildDropShadow},
    {u"glow", buildGlow},
    {u"color_matrix", buildColorMatrix},
    {u"convolution", buildConvolution}};

} // namespace

FilterPtr FilterFactory::build(Table& hArg) {
    const QString kind = hArg.text(u"filter");
    // The names must match exactly, including case.
    for (const auto& [name, buildKind] : kKinds)
        if (kind == name)
            return buildKind(hArg);
    return nullptr;
}

} // namespace kv
