/*
 * Places a ruby over or beside its base and draws it there. refreshPos measures the characters,
 * lets baseIn find the stretch that the base takes up on its line, and lets alignWith fit the ruby
 * into that. Any length left over is shared out as gaps between characters. draw uses the corners
 * from the last refreshPos, so it paints nothing before the first one, and the base has to be set
 * again before the ruby follows it.
 */
#include "text/Ruby.h"

#include "core/Error.h"
#include "runtime/display/Characters.h"
#include "text/TextFlow.h"

namespace kv {
namespace {

constexpr QStringView kAlignments[] = {u"left", u"center", u"right", u"justify",
                                       u"121",  u"even",   u"1ruby"};

constexpr std::pair<Key, QString RubyFormat::*> kFontFields[] = {
    {u"fontFamily", &RubyFormat::fontFamily},
    {u"fontWeight", &RubyFormat::fontWeight},
    {u"fontPosture", &RubyFormat::fontPosture},
    {u"fontLookup", &RubyFormat::fontLookup},
    {u"renderingMode", &RubyFormat::renderingMode}};

} // namespace

// The font fields go by the same list that followRoot reads, so a field added there travels both
// ways.
Table RubyFormat::toTable() const {
    Table table;
    for (const auto& [name, field] : kFontFields)
        table.set(name, this->*field);
    table.merge({{u"size", size},
                 {u"color", color},
                 {u"shift", shift},
                 {u"align", align},
                 {u"parentFontSize", parentFontSize},
                 {u"parentLen", parentLen},
                 {u"textFlow", nullptr}});
    return table;
}

RubyFormat RubyFormat::fromTable(const Table& table) {
    RubyFormat format;
    // The font fields come first, then the numbers, of which one that is not finite leaves the
    // default. parentLen is not read, so it is 0 in the result, and align goes unchecked until a
    // Ruby is made from the format.
    format.followRoot(table);
    const auto read = [&](Key name, double& number) {
        if (const double value = table.get(name).toNumber(); std::isfinite(value))
            number = value;
    };
    read(u"size", format.size);
    read(u"shift", format.shift);
    read(u"parentFontSize", format.parentFontSize);
    if (table.has(u"color"))
        format.color = table.get(u"color").toUint32();
    format.align = table.text(u"align", format.align);
    return format;
}

void RubyFormat::followRoot(const Table& root) {
    for (const auto& [name, field] : kFontFields)
        this->*field = root.text(name, this->*field);
}

// A character is judged by its first UTF-16 unit alone, so a surrogate pair counts once. One
// half-width letter and one kana make 0.5 + 1 = 1.5, and a line feed adds nothing.
double lengthInEms(QStringView text) {
    double length = 0;
    for (qsizetype at = 0; at < text.size(); at += characterAt(text, at).size())
        if (text[at] != u'\n')
            length += getBytesTotal_code(text.sliced(at, 1)) / 2.0;
    return length;
}

void Ruby::chkAlign(const QString& name) {
    if (std::ranges::find(kAlignments, name) == std::end(kAlignments))
        throw Raised(u"[ruby] r_alignが異常【%1】です"_s.arg(name));
}

Ruby::Ruby(QString text, RubyFormat format, Fonts& fonts)
    : text_(std::move(text)), format_(std::move(format)) {
    // The parameters have been moved from by now, so the body works on the members. An unknown
    // alignment throws before a font is asked for.
    chkAlign(format_.align);
    // The fallback is stored in the format, so a record names it as well.
    if (format_.fontFamily.isEmpty())
        format_.fontFamily = u"_typewriter"_s;
    font_ = fonts.font({format_.fontFamily, format_.size, format_.fontWeight == u"bold",
                        format_.fontPosture == u"italic", format_.fontLookup == u"embeddedCFF"});
}

void Ruby::refreshPos(const TextFlow& flow, std::size_t atmIdx) {
    const bool vertical = flow.format().vertical;
    glyphs_.clear();
    double natural = 0;
    for (const QStringView character : charactersOf(text_)) {
        // The pointers lead to glyphs that font_ handed out, so they are of use only together with
        // that font.
        glyphs_.emplace_back(&font_->glyphs(character.toString(), vertical), QPointF());
        natural += glyphs_.back().first->advance;
    }
    const Extent line = alignWith(baseIn(flow, atmIdx), natural);
    // Only the spread alignments return more than the natural length; for the others the gap is 0.
    // Two characters that measure 24 in a stretch of 48 stand 24 apart.
    const double gap =
        glyphs_.size() > 1 ? (line.length - natural) / double(glyphs_.size() - 1) : 0;

    const QRectF& base = flow[atmIdx].box;
    const double size = font_->size();
    const int shift = toInt32(format_.shift);
    // Shift moves the ruby away from the base, and its fraction is dropped. With a base top of
    // 100, a shift of 2 and a size of 12, the box begins at 86.
    box_ = vertical ? QRectF(base.right() + shift, line.start, size, line.length)
                    : QRectF(line.start, base.top() - shift - size, line.length, size);
    ink_ = {};
    QPointF pen = box_.topLeft();
    for (auto& [glyphs, corner] : glyphs_) {
        corner = pen;
        ink_ |= glyphs->ink.translated(corner);
        (vertical ? pen.ry() : pen.rx()) += glyphs->advance + gap;
    }
}

Ruby::Extent Ruby::baseIn(const TextFlow& flow, std::size_t atmIdx) const {
    const bool vertical = flow.format().vertical;
    const auto startOf = [&](const Atom& atom) { return vertical ? atom.box.y() : atom.box.x(); };
    const Atom& last = flow[atmIdx];
    // Put this way, the test sends NaN here along with zero and negative lengths.
    if (!(format_.parentLen > 0))
        return {startOf(last), format_.parentFontSize};

    // Of a base too long for one line, only the part on its last line counts.
    std::size_t first = atmIdx;
    // Walks back until the atoms add up to the base's length, the line begins or the flow does.
    // For a length of 3 and full-width characters, that takes in the two atoms before the last. A
    // picture or a tcy atom is the whole base by itself.
    if (last.kind == Atom::Kind::Character)
        for (double ems = lengthInEms(last.text);
             ems < format_.parentLen && first > 0 && !flow[first - 1].isLineFeed();)
            ems += lengthInEms(flow[--first].text);
    // The length comes from the boxes and not from the ems, which have served only to find the
    // first atom.
    const double start = startOf(flow[first]);
    return {start, (vertical ? last.box.bottom() : last.box.right()) - start};
}

Ruby::Extent Ruby::alignWith(Extent base, double natural) const {
    const QString& align = format_.align;
    const double spare = base.length - natural;
    if (align == u"left")
        return {base.start, natural};
    // When the ruby is longer than its base, spare is negative and the ruby sticks out before the
    // base's start.
    if (align == u"right")
        return {base.start + spare, natural};

    // What the spread alignments leave free at both ends together.
    const auto count = double(glyphs_.size());
    // Infinity stands for no spreading: it is never less than spare, so center falls through to
    // the last return. Take a base of 48 and two characters of 12, which leave 24 spare. Then 121
    // leaves 6 at each end and 12 between, while even leaves 8 in all three places.
    double margins = kInfinity;
    if (align == u"justify")
        margins = 0;
    else if (align == u"121")
        margins = spare / count;
    else if (align == u"even")
        margins = 2 * spare / (count + 1);
    else if (align == u"1ruby")
        margins = 2 * font_->size();
    // A single character is not spread: it stands at the start of what is left to it.
    if (margins < spare && format_.parentLen > 0)
        return {base.start + margins / 2, base.length - margins};
    return {base.start + spare / 2, natural};
}

void Ruby::draw(QPainter& painter) const {
    for (const auto& [glyphs, corner] : glyphs_)
        font_->draw(painter, corner, *glyphs, QColor(format_.color));
}

void Ruby::recordAMF(ByteWriter& out, const TextFlow& flow, std::size_t atmIdx) const {
    out.writeText(format_.fontFamily);
    out.writeFloat(format_.size);
    out.writeU32(format_.color);
    out.writeText(format_.align);
    out.writeFloat(format_.parentFontSize);
    out.writeFloat(format_.parentLen);
    out.writeI32(toInt32(format_.shift));
    out.writeText(text_);
    // The base is recorded as a position in the text and not as an atom index, and playback looks
    // the atom up from that. The flow needs its text back before its rubies.
    out.writeI32(std::int32_t(flow.textPosition(atmIdx)));
    out.writeBoolean(flow.format().vertical);
}

void Ruby::playbackAMF(ByteReader& in, TextFlow& flow, Fonts& fonts) {
    RubyFormat format;
    // The record has no weight or lookup, and without them an embedded font would be lost.
    format.followRoot(flow.root());
    format.fontFamily = in.readText();
    format.size = in.readFloat();
    format.color = in.readU32();
    format.align = in.readText();
    format.parentFontSize = in.readFloat();
    format.parentLen = in.readFloat();
    format.shift = in.readI32();
    QString text = in.readText();
    const std::optional<std::size_t> base = flow.atomAt(in.readI32());
    in.readBoolean(); // the direction, which is the flow's
    // Checked only after the last read, so that a ruby without a base still leaves the reader at
    // the start of the next record.
    if (base)
        flow[*base].rubies.emplace_back(std::move(text), std::move(format), fonts);
}

} // namespace kv
