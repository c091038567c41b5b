#pragma once

// The demo, as a player gets it: its folder as it stands, or packed and enciphered the way a game
// is shipped. A reader that knows the demo's few questions plays it through, as a person would.

#include "support/Game.h"

#include <set>

namespace kv {

enum class Shipped { Loose, Packed };
// The real HTML view, or one that shows nothing and answers everything, which keeps a run the same
// every time. The real one does not run under AddressSanitizer.
enum class Page { Real, Blank };

// Lays the demo into the game's application folder.
void layDemo(Game& game, Shipped shipped, Page page = Page::Real);

// Where the demo stands, and the one thing that moves it on from there.
class DemoReader {
public:
    explicit DemoReader(Game& game) : game_(game) {}

    enum class Place {
        Title,     // the title screen's buttons
        Reading,   // a page that waits for a click
        Story,     // typing, a transition or the video
        Name,      // the name entry
        Choice,    // two answers
        Receipt,   // the HTML page
        Menu,      // save, load, backlog, settings or leave
        TheEnd,    // the last picture
        Elsewhere, // nothing known: a click serves
    };
    Place place() const;
    // The script, line and last tokens, and any errors: for a failure's message.
    std::string where() const;
    // Moves on the way a reader in a hurry would: the first button, the default name, a click.
    void moveOn();
    // Moves on until `done`, or until it has taken more steps than the demo has pages, menus and
    // questions together; returns `done`.
    bool readUntil(const std::function<bool()>& done);
    bool readUntil(Place place) {
        return readUntil([this, place] { return this->place() == place; });
    }
    // Every place that moveOn() has come to.
    const std::set<Place>& seen() const { return seen_; }
    // Waits for the page to wait, opens the save or load menu, and chooses the bookmark in `slot`.
    void save(int slot) { useMenu('S', slot); }
    void load(int slot) { useMenu('L', slot); }

    // Where a button of the demo is, for a click.
    static constexpr QPointF kStart{150, 500}, kContinue{150, 548}, kQuit{150, 644};
    static constexpr QPointF kFirstAnswer{900, 276}, kSign{1000, 364}, kMenuButton{300, 322};
    static QPointF slotAt(int slot) { return {600, 184 + (slot - 1) * 130.0}; }

private:
    void useMenu(unsigned key, int slot);

    Game& game_;
    std::set<Place> seen_;
};

} // namespace kv
