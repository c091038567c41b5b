#pragma once

// The line breaker of one message page. The page is a grid of full-width columns and rows, whatever
// the font makes of it, so a script breaks at the same places on every machine. This keeps the
// cursor in that grid, and writes every line feed of the flow.

#include "text/GlyphCheck.h"
#include "text/LineRules.h"
#include "text/TextFlow.h"

namespace kv {

class Hyphenation {
public:
    struct Grid {
        std::uint32_t max_col = 10;
        std::uint32_t bura_col = 2; // how far a line may overhang the margin
        std::uint32_t max_row = 10;
        bool chk_overrow = true; // passing the last row is an error, and does not just set a flag
    };

    Hyphenation(LineRules& rules, const GlyphCheck& check) : rules_(rules), check_(check) {}

    const Grid& grid() const { return grid_; }
    // Puts the cursor at the start. Fails with an Error for a grid without columns or rows.
    void setGrid(const Grid& grid);
    void setFontFamily(const QString& families) { fontFamily = families; }

    double cursorCol() const { return col; }
    double cursorRow() const { return row; }
    // While this is so, nothing is placed.
    bool isOverrow() const { return is_overrow; }
    void clearOverrow() { is_overrow = false; }
    void clearText();

    // Places each character as a copy of `model`.
    void addStr(TextFlow& flow, const Atom& model, QStringView text, bool keepTogether = false);
    // Places one atom, which counts as the first character of its text.
    void addCh(TextFlow& flow, Atom atom);
    // Starts a new line if that keeps so many characters on one.
    void makeRoom(TextFlow& flow, const Atom& model, std::size_t characters);

    void recordAMF(ByteWriter& out) const;
    void playbackAMF(ByteReader& in);

private:
    LineRules::Mode modeAtMargin(const TextFlow& flow, QStringView character, double width) const;
    void lineFeed(TextFlow& flow, const Atom& model);

    LineRules& rules_;
    const GlyphCheck& check_;
    Grid grid_;
    double col = 0;
    double row = 0;
    bool is_overrow = false;
    QString fontFamily;
};

} // namespace kv
