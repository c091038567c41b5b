#pragma once

// One ruby or emphasis dot, standing on the top edge of its base or against the base's right edge.
// It belongs to the base's last atom, and is composed, revealed and removed with that.
// It is aligned with the base as that was really set, so it stays true over proportional letters,
// tracking and spans of another size.

#include "core/ByteStream.h"
#include "core/Table.h"
#include "runtime/display/Fonts.h"

namespace kv {

class TextFlow;

struct RubyFormat {
    Table toTable() const;
    static RubyFormat fromTable(const Table& table);
    // Takes the font attributes that the flow's root has.
    void followRoot(const Table& root);

    QString fontFamily;
    QString fontWeight = u"normal"_s;
    QString fontPosture = u"normal"_s;
    QString fontLookup = u"device"_s;
    QString renderingMode = u"cff"_s;
    double size = 12;
    std::uint32_t color = 0xFFFFFF;
    double shift = 0;
    QString align = u"center"_s;
    double parentFontSize = 24;
    // The base's length in ems. Without one, the base is the em that starts at its last atom.
    double parentLen = 0;
};

class Ruby {
public:
    // Fails with a raised text for a name that is no alignment.
    static void chkAlign(const QString& name);

    Ruby(QString text, RubyFormat format, Fonts& fonts);

    // `atmIdx` is the ruby's atom, whose line has just been set.
    void refreshPos(const TextFlow& flow, std::size_t atmIdx);
    // Of its characters' em boxes.
    const QRectF& box() const { return box_; }
    const QRectF& ink() const { return ink_; }
    void draw(QPainter& painter) const;

    void recordAMF(ByteWriter& out, const TextFlow& flow, std::size_t atmIdx) const;
    // Gives the ruby to its atom, if the flow has that.
    static void playbackAMF(ByteReader& in, TextFlow& flow, Fonts& fonts);

private:
    // A stretch along the line.
    struct Extent {
        double start = 0;
        double length = 0;
    };

    Extent baseIn(const TextFlow& flow, std::size_t atmIdx) const;
    Extent alignWith(Extent base, double natural) const;

    QString text_;
    RubyFormat format_;
    FontPtr font_;
    std::vector<std::pair<const Glyphs*, QPointF>> glyphs_;
    QRectF box_;
    QRectF ink_;
};

// The length of a text in ems, with half of one for a half-width character.
double lengthInEms(QStringView text);

} // namespace kv
