/*
 * Keeps a page's atoms and converts between an atom's index and its position in 16-bit units.
 * Replacing the root or erasing an atom lowers the settled count to the first atom affected, while
 * appending leaves it alone, since the atoms before a new one stay put.
 */
#include "text/TextFlow.h"

namespace kv {
namespace {

// Both textPosition and atomAt measure with this, so that a position turns back into the atom it
// came from.
qsizetype textLength(const Atom& atom) {
    switch (atom.kind) {
    case Atom::Kind::Picture:
        return 1;
    case Atom::Kind::Tcy:
        return 2;
    default:
        return atom.text.size();
    }
}

} // namespace

TextFlow::TextFlow()
    : root_{{u"columnGap", u"0"}, {u"color", u"0xFFFFFF"},     {u"fontSize", u"24"},
            {u"kerning", u"off"}, {u"lineBreak", u"explicit"}, {u"locale", u"ja"}},
      format_(root_) {}

void TextFlow::setRoot(Table root) {
    root_ = std::move(root);
    format_ = FlowFormat(root_);
    ++rootVersion_;
    unsettle(0);
}

void TextFlow::append(Atom atom) {
    atoms_.push_back(std::move(atom));
}

void TextFlow::erase(std::size_t index) {
    // The object sits on the display list as well, and would stay on show if only the atom went.
    if (const auto& picture = atoms_[index].picture; picture && picture->object)
        picture->object->removeFromParent();
    atoms_.erase(atoms_.begin() + std::ptrdiff_t(index));
    unsettle(index);
}

void TextFlow::clear() {
    // Going from the back moves no other atom, and erase takes the pictures off the display.
    while (!empty())
        erase(size() - 1);
}

std::optional<std::size_t> TextFlow::findPicture(QStringView id) const {
    for (std::size_t i = 0; !id.isEmpty() && i < size(); ++i)
        if (atoms_[i].picture && atoms_[i].picture->id == id)
            return i;
    return {};
}

QString TextFlow::plainText(const Link* within) const {
    QString text;
    for (const Atom& atom : atoms_)
        if (!atom.picture && (!within || atom.link.get() == within))
            text += atom.text;
    return text;
}

// Gives the last unit of the atom: with a picture and then a run, index 1 gives 1 + 2 - 1 = 2, and
// atomAt returns 1 for both 1 and 2.
qsizetype TextFlow::textPosition(std::size_t index) const {
    qsizetype end = 0;
    for (std::size_t i = 0; i <= index; ++i)
        end += textLength(atoms_[i]);
    return end - 1;
}

std::optional<std::size_t> TextFlow::atomAt(qsizetype textPosition) const {
    for (std::size_t i = 0; textPosition >= 0 && i < size(); ++i) {
        textPosition -= textLength(atoms_[i]);
        if (textPosition < 0)
            return i;
    }
    return {};
}

} // namespace kv
