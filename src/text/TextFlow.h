#pragma once

// The text of a message page: one paragraph, kept as a flat list of atoms. An atom is what the line
// breaker places and a tick reveals (a character, a line feed, a picture or a
// horizontal-in-vertical run), so nothing is ever split or merged. Lines break only at line feeds.

#include "runtime/display/DisplayObject.h"
#include "text/Ruby.h"
#include "text/TextFormat.h"

namespace kv {

class Link;

// Ids in the markup.
inline constexpr QStringView FLOW_HONBUN = u"本文";
inline constexpr QStringView SPAN_CHHIDE = u"ChHide";
inline constexpr QStringView kBreakMarkId = u"break";

// The attributes that a stretch of atoms share.
struct Span {
    explicit Span(Table attributes = {}) : attributes(std::move(attributes)) {}

    const Table attributes;
    // Worked out by composition, with the root's attributes.
    TextFormat format;
    FontPtr font;
    unsigned rootVersion = 0;
};

struct InlinePicture {
    static constexpr double kLongestSide = 1e5;

    QString id;
    QString source;
    DisplayObjectPtr object;
    QSizeF size{0, 0};
    QPointF corner; // of the object's scaled bounds, from its origin
};

struct Atom {
    enum class Kind { Character, Picture, Tcy };

    bool isLineFeed() const { return kind == Kind::Character && text == u'\n'; }

    Kind kind = Kind::Character;
    QString text;
    std::shared_ptr<Span> span;
    std::shared_ptr<Link> link;
    std::shared_ptr<InlinePicture> picture;
    std::vector<Ruby> rubies;    // of the bases that end here
    bool awaitsTick = false;     // the reveal has yet to pass over it
    bool hidden = false;         // until then
    std::optional<QRgb> warning; // a background that points out a fault to the author

    // Set by composition.
    QRectF box;                     // the em box, as long as the atom is
    QRectF ink;                     // with the rubies'
    const Glyphs* glyphs = nullptr; // of a character
};

class TextFlow {
public:
    TextFlow();

    const Table& root() const { return root_; }
    const FlowFormat& format() const { return format_; }
    // The text stays, and takes the new attributes.
    void setRoot(Table root);
    unsigned rootVersion() const { return rootVersion_; }

    bool empty() const { return atoms_.empty(); }
    std::size_t size() const { return atoms_.size(); }
    Atom& operator[](std::size_t index) { return atoms_[index]; }
    const Atom& operator[](std::size_t index) const { return atoms_[index]; }
    Atom& back() { return atoms_.back(); }
    const Atom& back() const { return atoms_.back(); }
    auto begin() const { return atoms_.begin(); }
    auto end() const { return atoms_.end(); }

    void append(Atom atom);
    void erase(std::size_t index);
    void clear();
    std::optional<std::size_t> findPicture(QStringView id) const;

    // The characters, or only those of a link.
    QString plainText(const Link* within = nullptr) const;
    // Records count in 16-bit units, with one for a picture and two for a run and its spacer.
    qsizetype textPosition(std::size_t index) const;
    std::optional<std::size_t> atomAt(qsizetype textPosition) const;

    // How many atoms, from the first, are still where composition put them.
    std::size_t settled() const { return settled_; }
    void unsettle(std::size_t from) { settled_ = std::min(settled_, from); }
    void settle() { settled_ = atoms_.size(); }

private:
    Table root_;
    FlowFormat format_;
    unsigned rootVersion_ = 1;
    std::vector<Atom> atoms_;
    std::size_t settled_ = 0;
};

} // namespace kv
