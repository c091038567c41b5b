/*
 * Builds uncompressed SWF files in memory. BitWriter packs fields of single bits from the highest
 * bit down and whole bytes in little-endian order; MovieWriter wraps such bodies as tagged records
 * and appends them in the order of the calls. file() puts the header before the records and the
 * end tag after them, and leaves the writer as it was, so that more can be added.
 */
#include "support/MovieWriter.h"

namespace kv {
namespace {

// The format counts lengths in twentieths of a pixel.
constexpr int kTwips = 20;
// Signed, so a coordinate reaches from -65536 to 65535 twips, about 3276 pixels either way.
constexpr int kWidth = 17; // of every coordinate, in bits

} // namespace

// Writing 17 in 5 bits to a new byte gives 10001000: the rest stays zero until later bits fill it.
BitWriter& BitWriter::bits(int count, int value) {
    while (count-- > 0) {
        if (unusedBits_ == 0) {
            u8(0);
            // Set after u8(), which goes through raw() and clears the count.
            unusedBits_ = 8;
        }
        bytes.back() = char(bytes.back() | (value >> count & 1) << --unusedBits_);
    }
    return *this;
}

BitWriter& BitWriter::raw(const QByteArray& more) {
    // Leaves the rest of the last byte as zero padding; raw({}) does nothing but this alignment.
    unusedBits_ = 0;
    bytes += more;
    return *this;
}

BitWriter& BitWriter::color(QColor color) {
    return u8(color.red()).u8(color.green()).u8(color.blue()).u8(color.alpha());
}

BitWriter& BitWriter::rect(QRect rect) {
    raw({}).bits(5, kWidth);
    for (const int edge : {rect.x(), rect.x() + rect.width(), rect.y(), rect.y() + rect.height()})
        bits(kWidth, edge * kTwips);
    return raw({});
}

BitWriter& BitWriter::matrix(QPoint offset, double scale) {
    // 16.16 fixed point: a scale of 1 is 65536. In 24 signed bits the scale must stay below 128.
    const int fixed = int(scale * 65536);
    raw({}).bits(1, 1).bits(5, 24).bits(24, fixed).bits(24, fixed).bits(1, 0);
    bits(5, kWidth).bits(kWidth, offset.x() * kTwips).bits(kWidth, offset.y() * kTwips);
    return raw({});
}

MovieWriter& MovieWriter::record(int code, const BitWriter& body) {
    // The low six bits, all set, say that a 32-bit length follows, whatever the size of the body.
    records_ += BitWriter().u16(code << 6 | 0x3F).u32(int(body.bytes.size())).raw(body.bytes).bytes;
    return *this;
}

MovieWriter& MovieWriter::shape(int id, QRect rect, const BitWriter& fill, int strokeWidth) {
    BitWriter out;
    out.u16(id).rect(rect.adjusted(-strokeWidth, -strokeWidth, strokeWidth, strokeWidth));
    // One fill style and one line style are listed even without a stroke; 0x11 gives one bit to
    // the index of each.
    out.u8(1).raw(fill.bytes).u8(1).u16(strokeWidth * kTwips).color(Qt::black).u8(0x11);
    // Two corners, each drawn from the top left: one has the fill on its right, one on its left.
    const QPoint across(rect.width(), 0), down(0, rect.height());
    for (const bool clockwise : {true, false}) {
        // A style change that moves the pen and sets both fills and the line. The move is from the
        // shape's origin, so the second corner starts at the top left again.
        out.bits(6, 15).bits(5, kWidth);
        out.bits(kWidth, rect.x() * kTwips).bits(kWidth, rect.y() * kTwips);
        // Left fill, right fill, line: going across and then down has the inside on the right.
        out.bits(1, !clockwise).bits(1, clockwise).bits(1, strokeWidth > 0);
        for (const QPoint step : {clockwise ? across : down, clockwise ? down : across}) {
            // A straight edge with both deltas; its width is stored less 2.
            out.bits(2, 3).bits(4, kWidth - 2).bits(1, 1);
            out.bits(kWidth, step.x() * kTwips).bits(kWidth, step.y() * kTwips);
        }
    }
    return record(32, out.bits(6, 0));
}

MovieWriter& MovieWriter::shape(int id, QRect rect, QColor color) {
    return shape(id, rect, BitWriter().u8(0).color(color));
}

MovieWriter& MovieWriter::sprite(int id, const MovieWriter& timeline) {
    return record(39, BitWriter().u16(id).u16(0).raw(timeline.records_).u16(0));
}

MovieWriter& MovieWriter::put(int depth, int id, QPoint offset, int clipDepth) {
    BitWriter out;
    // Flags: 2 for a character, 4 for a matrix, 0x40 for a clip depth, which comes last in the
    // record. In move(), 1 changes what is already at that depth.
    out.u8(clipDepth ? 0x46 : 0x06).u16(depth).u16(id).matrix(offset);
    return record(26, clipDepth ? out.u16(clipDepth) : out);
}

MovieWriter& MovieWriter::move(int depth, QPoint offset) {
    return record(26, BitWriter().u8(0x05).u16(depth).matrix(offset));
}

QByteArray MovieWriter::file(bool oldGeneration) const {
    BitWriter body;
    // 30 frames a second in 8.8 fixed point. The frame count stays 0 however many frame() calls
    // were made.
    body.rect({0, 0, 100, 100}).u16(30 << 8).u16(0);
    // The file attributes, where 8 marks ActionScript 3. The length written next includes the 8
    // bytes of signature, version and length.
    body.u16(69 << 6 | 4).u32(oldGeneration ? 0 : 8).raw(records_).u16(0);
    return BitWriter().raw("FWS").u8(13).u32(int(body.bytes.size()) + 8).raw(body.bytes).bytes;
}

} // namespace kv
