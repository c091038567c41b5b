#pragma once

// One ruby or emphasis dot, standing on the top edge of its base or against the base's right edge.
// It is aligned with the base as that was really set, so it stays true over proportional letters,
// tracking and spans of another size.

#include "core/ByteStream.h"
#include "text/TextFlow.h"

namespace kv {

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

class Ruby : public DisplayObject {
public:
    // Fails with a raised text for a name that is no alignment.
    static void chkAlign(const QString& name);

    // Hidden until it is first positioned.
    Ruby(QString text, std::size_t atmIdx, RubyFormat format, Fonts& fonts);

    // After a composition. A ruby waits for its base to be revealed.
    void refreshPos(const TextFlow& flow);

    void recordAMF(ByteWriter& out, const TextFlow& flow) const;
    // Null when the flow has no such base.
    static std::shared_ptr<Ruby> playbackAMF(ByteReader& in, const TextFlow& flow, Fonts& fonts);

    // The last atom of the base.
    std::size_t atmIdx;

protected:
    QRectF contentBounds() const override { return bounds_; }
    void paintContent(QPainter& painter) const override;

private:
    // A stretch along the line.
    struct Extent {
        double start = 0;
        double length = 0;
    };

    Extent baseIn(const TextFlow& flow) const;
    Extent alignWith(Extent base, double natural) const;

    QString text_;
    RubyFormat format_;
    FontPtr font_;
    std::vector<std::pair<const Glyphs*, QPointF>> glyphs_;
    QRectF bounds_;
};

// The length of a text in ems, with half of one for a half-width character.
double lengthInEms(QStringView text);

} // namespace kv
