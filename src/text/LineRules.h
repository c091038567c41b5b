#pragma once

// The Japanese line-breaking rules, which all message pages share.

#include "core/ByteStream.h"

#include <QRgb>

namespace kv {

struct LineRules {
    // What becomes of a character that a rule catches at the margin.
    enum class Mode {
        Wrap,     // it starts the next line
        Overhang, // it stays on the line, in the hanging columns
        Warn,     // as Ignore, on a coloured background
        Ignore,   // it stays, unless the line is full
        Off,      // the rule is not applied
    };

    static constexpr QRgb kDefaultWarning = 0xFF0000;

    // An empty text keeps what is in force. Fails with an Error for a name that is no mode, and
    // leaves that rule off.
    void setRule(const QString& onend, const QString& end, const QString& bura,
                 const QString& onsplit, const QString& dont_sprit, QRgb warning = kDefaultWarning);

    void recordAMF(ByteWriter& out) const;
    void playbackAMF(ByteReader& in);

    // Opening brackets, which must not end a line.
    QString noLineEnd = u"［（｛〈「『【〔“〝"_s;
    Mode endMode = Mode::Wrap;
    QString onend;
    // What must not start a line, and so may hang beyond the margin.
    QString hanging =
        u"、。，．）］｝〉」』】〕”〟ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ！？!?‼⁉・ーゝゞヽヾ々"_s;
    // Marks that come in pairs, which must not be split.
    QString dontSprit = u"─‥…"_s;
    Mode splitMode = Mode::Wrap;
    QString onsplit;
    QRgb colWarning = kDefaultWarning;
};

} // namespace kv
