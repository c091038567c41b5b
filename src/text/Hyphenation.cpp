/*
 * Decides for each character whether it stays on the line, hangs past the margin or starts a new
 * line, and appends the outcome to a flow. addStr cuts text into atoms for addCh, which asks
 * modeAtMargin about a character that gets to the margin and breaks through lineFeed. Column, row
 * and the overrow flag carry over between calls until setGrid or clearText resets them.
 */
#include "text/Hyphenation.h"

#include "core/Error.h"
#include "runtime/display/Characters.h"

namespace kv {
namespace {

using Mode = LineRules::Mode;

double columnsOf(QStringView character) {
    return character[0] >= u' ' && character[0] <= u'~' ? 0.5 : 1;
}

// A variation selector does not change which rule a character falls under.
bool isAmong(const QString& set, QStringView character) {
    return set.contains(QStringView(QChar::fromUcs4(firstCodePoint(character))));
}

} // namespace

void Hyphenation::setGrid(const Grid& grid) {
    if (grid.max_col == 0)
        throw Error(u"[hyph] maxColが0です"_s);
    if (grid.max_row == 0)
        throw Error(u"[hyph] maxRowが0です"_s);
    grid_ = grid;
    clearText();
}

void Hyphenation::clearText() {
    col = row = 0;
    is_overrow = false;
}

void Hyphenation::addStr(TextFlow& flow, const Atom& model, QStringView text, bool keepTogether) {
    if (keepTogether)
        makeRoom(flow, model, charactersOf(text).size());
    for (qsizetype at = 0; at < text.size() && !is_overrow;) {
        Atom atom = model;
        atom.text = characterAt(text, at).toString();
        at += atom.text.size();
        addCh(flow, std::move(atom));
    }
}

// Counts a whole column for each character, half-width ones too. With 10 columns and the cursor at
// 7, four characters make 11 and so break first. A text longer than a full line would be split
// anyway, so it starts where the cursor is.
void Hyphenation::makeRoom(TextFlow& flow, const Atom& model, std::size_t characters) {
    if (characters <= grid_.max_col && col + double(characters) > grid_.max_col)
        lineFeed(flow, model);
}

void Hyphenation::addCh(TextFlow& flow, Atom atom) {
    if (is_overrow)
        return;
    if (atom.isLineFeed()) {
        lineFeed(flow, atom);
        return;
    }
    const QStringView character = characterAt(atom.text, 0);
    if (!check_.chkFont(fontFamily, character))
        atom.warning = rules_.colWarning;

    const double width = columnsOf(character);
    // A character that exactly reaches the margin is examined too, since an opening bracket in the
    // last column would end the line.
    const Mode mode =
        col + width < grid_.max_col ? Mode::Ignore : modeAtMargin(flow, character, width);
    const bool warnsOfSplit = mode == Mode::Warn && !isAmong(rules_.noLineEnd, character);
    // Must come before lineFeed, which would put its own atom at the back. For a pair,
    // modeAtMargin has already made sure that the flow is not empty.
    if (warnsOfSplit)
        flow.back().warning = rules_.colWarning;

    // With 10 columns and 2 to overhang, hanging characters go in at columns 10 and 11, and one
    // that comes at 12 breaks the line. The check for a column above 0 stops a bracket from
    // leaving an empty line on a grid one column wide.
    const double margin = double(grid_.max_col) + (mode == Mode::Overhang ? grid_.bura_col : 0);
    if (col >= margin || (mode == Mode::Wrap && col > 0))
        lineFeed(flow, atom);
    if (is_overrow)
        return;
    col += width;
    // A bracket that the full line sent on to the next one is where it should be.
    if (warnsOfSplit || (mode == Mode::Warn && col > 1))
        atom.warning = rules_.colWarning;
    flow.append(std::move(atom));
}

// For a character that reaches the margin or passes it.
Mode Hyphenation::modeAtMargin(const TextFlow& flow, QStringView character, double width) const {
    if (rules_.endMode != Mode::Off && isAmong(rules_.noLineEnd, character))
        return rules_.endMode;
    if (isAmong(rules_.hanging, character))
        return Mode::Overhang;
    if (col + width <= grid_.max_col)
        return Mode::Ignore;
    const bool endsPair =
        isAmong(rules_.dontSprit, character) && !flow.empty() && flow.back().text == character;
    return endsPair && rules_.splitMode != Mode::Off ? rules_.splitMode : Mode::Wrap;
}

void Hyphenation::lineFeed(TextFlow& flow, const Atom& model) {
    if (is_overrow)
        return;
    col = 0;
    // The feed that would open a row beyond the last is not written, but ends in the error or the
    // flag.
    if (++row != grid_.max_row) {
        flow.append({.text = u"\n"_s,
                     .span = model.span,
                     .link = model.link,
                     .awaitsTick = model.awaitsTick,
                     .hidden = model.hidden});
        return;
    }
    if (grid_.chk_overrow)
        throw Error(
            u"[hyph] カーソルが表示領域を超えました。\n表示行数が max_row（%1） を越え、文字がページを越えて溢れています\n============\n"_s
                .arg(grid_.max_row) +
            flow.plainText(model.link.get()));
    is_overrow = true;
}

void Hyphenation::recordAMF(ByteWriter& out) const {
    rules_.recordAMF(out);
    out.writeU32(grid_.max_col);
    out.writeU32(grid_.bura_col);
    out.writeU32(grid_.max_row);
    out.writeBoolean(grid_.chk_overrow);
}

void Hyphenation::playbackAMF(ByteReader& in) {
    rules_.playbackAMF(in);
    // Braced initialisers are evaluated from left to right, which keeps the reads in the order of
    // recordAMF.
    setGrid({in.readU32(), in.readU32(), in.readU32(), in.readBoolean()});
}

} // namespace kv
