/*
 * Chooses and places glyphs with HarfBuzz, using a font that Qt has loaded. The constructor builds
 * a shaper that pulls its tables from the stored QRawFont through readTable, and shape() and
 * hasGlyph() ask that shaper. Results are in ems, so they hold for whatever size atSize() is asked
 * for.
 */
#include "runtime/display/Typeface.h"

#include <hb.h>

namespace kv {
namespace {

// HarfBuzz places glyphs in whole numbers, so an em is cut into 4096 parts: an advance of 2048
// becomes 0.5 em.
constexpr int kUnitsPerEm = 1 << 12;

hb_blob_t* readTable(hb_face_t*, hb_tag_t tag, void* font) {
    // Qt hands out copies, and the outlines of a Japanese font run to many megabytes. Shaping does
    // well enough without them.
    for (const hb_tag_t pictures : {HB_TAG('C', 'F', 'F', ' '), HB_TAG('C', 'F', 'F', '2'),
                                    HB_TAG('C', 'B', 'D', 'T'), HB_TAG('s', 'b', 'i', 'x')})
        if (tag == pictures)
            return nullptr;
    char name[5] = {};
    hb_tag_to_string(tag, name);
    // The blob only points at these bytes, so the array stays on the heap until HarfBuzz drops the
    // blob and calls the deleter.
    auto* bytes = new QByteArray(static_cast<const QRawFont*>(font)->fontTable(name));
    return hb_blob_create(bytes->constData(), unsigned(bytes->size()), HB_MEMORY_MODE_READONLY,
                          bytes, [](void* owned) { delete static_cast<QByteArray*>(owned); });
}

} // namespace

Typeface::Typeface(const QRawFont& font) : font_(font) {
    // The face keeps the address of font_, so this object must stay where it is.
    hb_face_t* face = hb_face_create_for_tables(readTable, &font_, nullptr);
    shaper_ = hb_font_create(face);
    hb_face_destroy(face);
    hb_font_set_scale(shaper_, kUnitsPerEm, kUnitsPerEm);
}

Typeface::~Typeface() {
    // Runs before font_ goes, which the shaper's face still points to.
    hb_font_destroy(shaper_);
}

bool Typeface::hasGlyph(char32_t code) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(shaper_, code, &glyph);
}

Typeface::Shaped Typeface::shape(QStringView character, bool vertical) const {
    const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                            hb_buffer_destroy);
    hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const std::uint16_t*>(character.utf16()),
                        int(character.size()), 0, -1);
    hb_buffer_set_direction(buffer.get(), vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
    hb_buffer_set_language(buffer.get(), hb_language_from_string("ja", -1));
    // Fills in only what is still unset, here the script, so the direction must be set before it.
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(shaper_, buffer.get(), nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* places = hb_buffer_get_glyph_positions(buffer.get(), nullptr);
    Shaped shaped;
    QPointF pen;
    for (unsigned i = 0; i < count; ++i) {
        shaped.glyphs += glyphs[i].codepoint;
        // HarfBuzz counts y upwards and Qt downwards: in a column, a y_advance of -4096 moves the
        // pen by +1.
        shaped.positions += pen + QPointF(places[i].x_offset, -places[i].y_offset) / kUnitsPerEm;
        pen += QPointF(places[i].x_advance, -places[i].y_advance) / kUnitsPerEm;
    }
    shaped.advance = vertical ? pen.y() : pen.x();
    return shaped;
}

QRawFont Typeface::atSize(double pixels) const {
    QRawFont sized = font_;
    sized.setPixelSize(pixels);
    return sized;
}

} // namespace kv
