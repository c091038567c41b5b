/*
 * Turns mode names and character lists into the line-breaking rules, and saves them as those same
 * texts so that playback can go through setRule again.
 */
#include "text/LineRules.h"

#include "core/Error.h"

#include <span>

namespace kv {
namespace {

using Mode = LineRules::Mode;
using NamedMode = std::pair<QStringView, Mode>;

constexpr NamedMode kEndModes[] = {{u"leave", Mode::Wrap},
                                   {u"enter", Mode::Overhang},
                                   {u"warning", Mode::Warn},
                                   {u"nop", Mode::Ignore}};
// The names differ in meaning from those above: here nop is the ordinary wrap, while at a line end
// it lets the bracket stay.
constexpr NamedMode kSplitModes[] = {
    {u"nop", Mode::Wrap}, {u"warning", Mode::Warn}, {u"enter", Mode::Overhang}};

Mode modeNamed(std::span<const NamedMode> modes, const QString& name) {
    const auto found = std::ranges::find(modes, name, &NamedMode::first);
    return found == modes.end() ? Mode::Off : found->second;
}

void replaceUnlessEmpty(QString& characters, const QString& by) {
    if (!by.isEmpty())
        characters = by;
}

} // namespace

void LineRules::setRule(const QString& onend, const QString& end, const QString& bura,
                        const QString& onsplit, const QString& dont_sprit, QRgb warning) {
    if (!onend.isEmpty()) {
        // The mode is set before the check and its name after it, so an unknown name switches the
        // rule off but never reaches recordAMF from here.
        endMode = modeNamed(kEndModes, onend);
        if (endMode == Mode::Off)
            throw Error(u"[hyph] onendが異常【%1】です"_s.arg(onend));
        this->onend = onend;
    }
    replaceUnlessEmpty(noLineEnd, end);
    replaceUnlessEmpty(hanging, bura);
    if (!onsplit.isEmpty()) {
        splitMode = modeNamed(kSplitModes, onsplit);
        if (splitMode == Mode::Off)
            throw Error(u"[hyph] onsplitが異常【%1】です"_s.arg(onsplit));
        this->onsplit = onsplit;
    }
    replaceUnlessEmpty(dontSprit, dont_sprit);
    // The colour has no value that keeps the old one, so a call without it brings back the
    // default.
    colWarning = warning;
}

void LineRules::recordAMF(ByteWriter& out) const {
    for (const QString& text : {onend, noLineEnd, hanging, onsplit, dontSprit})
        out.writeText(text);
    out.writeU32(colWarning);
}

void LineRules::playbackAMF(ByteReader& in) {
    std::array<QString, 5> texts;
    for (QString& text : texts)
        text = in.readText();
    // C++ leaves the order of evaluating arguments open, so the texts are read beforehand and just
    // one read remains among the arguments.
    setRule(texts[0], texts[1], texts[2], texts[3], texts[4], in.readU32());
}

} // namespace kv
