// The renderer's commands: what a piece does whose ruby is "name｜arguments".

#include "assets/LoadMng.h"
#include "core/Error.h"
#include "core/Json.h"
#include "runtime/display/Characters.h"
#include "runtime/display/Stage.h"
#include "text/LinkBuilder.h"
#include "text/Markup.h"
#include "text/TLFSprite.h"

namespace kv {
namespace {

// Between a hint and its link.
constexpr double kHintGap = 2;

Table parseObject(const QString& json) {
    // JSON that is not an object counts as an empty set of arguments.
    const TablePtr object = parseJson(json).asTable();
    return object ? std::move(*object) : Table();
}

std::optional<double> pictureSide(double pixels) {
    // Zero, a negative number or NaN gives no side, which leaves the choice to the caller or to
    // the picture.
    return pixels > 0 ? std::optional(std::min(pixels, InlinePicture::kLongestSide)) : std::nullopt;
}

} // namespace

bool TLFSprite::runFormatCommand(const QStringList& parts, bool doUpdate) {
    // A name and exactly one argument, which may be empty: endlink｜ splits into two parts and
    // passes.
    if (parts.size() != 2)
        return false;
    if (parts[0] == u"span") {
        // A span affects only what is written later, so it asks for no composition.
        writeChSpan(parts[1]);
        return true;
    }
    if (parts[0] == u"link")
        writeChLink(parts[1]);
    else if (parts[0] == u"endlink")
        writeChEndlink();
    else if (parts[0] == u"lay")
        replaceMu(parts[1]);
    else
        return false;
    if (doUpdate)
        doCompose();
    return true;
}

bool TLFSprite::runElementCommand(const QString& str, const QStringList& parts) {
    if (parts[0] == u"grp") {
        writeChGrp(str, parts);
    } else if (parts[0] == u"tcy") {
        // There is at least one bar, so parts[1] exists; a missing ruby becomes an empty string,
        // which addRuby ignores.
        writeChTcy(parts[1], parts.value(2));
    } else if (parts[0] == u"del") {
        if (const auto index = txtFlw.findPicture(parts[1]))
            removeAtom(*index);
    } else {
        return false;
    }
    return true;
}

void TLFSprite::writeChLink(const QString& json) {
    if (leLink)
        throw Raised(u"[link] 既にリンク区間です。リンクは入れ子に出来ません"_s);
    Table hArg = parseObject(json);
    // From here until endlink, modelAtom puts this link into each new atom.
    leLink = buildLink(context_, hArg, std::bind_front(&TLFSprite::onEnter4Hint, this));
    hArgLink = linkSpanAttributes(hArg);
    renewSpan();
}

void TLFSprite::writeChEndlink() {
    if (!leLink)
        throw Raised(u"[endlink] リンク区間ではありません。[link]でリンク区間を始めて下さい"_s);
    // Atoms written inside the link carry it, so the last atom alone tells whether the link has
    // any content.
    if (txtFlw.empty() || txtFlw.back().link != leLink)
        throw Raised(u"[endlink] リンク区間に文字など要素がありません"_s);
    leLink.reset();
    hArgLink.clear();
    renewSpan();
}

void TLFSprite::writeChSpan(const QString& list) {
    // Replaces the earlier span's attributes instead of adding to them; without a fontFamily here,
    // the line breaker goes back to the root's font.
    hArgSpan = parseAttributeList(list);
    procTLFXML(hArgSpan, context_.facts.retinaRate);
    hyph.setFontFamily(hArgSpan.text(u"fontFamily", txtFlw.root().text(u"fontFamily")));
    renewSpan();
}

void TLFSprite::writeChGrp(const QString& str, const QStringList& parts) {
    if (parts.size() < 3)
        throw Raised(u"[graph]・grp記述 引数が足りません"_s);
    const QString& id = parts[1];
    // An id names one picture in the flow, so writing it again does nothing.
    if (txtFlw.findPicture(id))
        return;
    // A value may hold the bar that the parts were split at.
    const Table hArg = parseObject(parts.mid(2).join(u'｜'));

    Atom atom = modelAtom();
    atom.kind = Atom::Kind::Picture;
    atom.text = u"\u3000"_s;
    const auto picture = atom.picture =
        std::make_shared<InlinePicture>(InlinePicture{.id = id, .source = hArg.text(u"pic")});

    if (id == kBreakMarkId) {
        loadPicture(picture, breakMarkSide(u"kv.break.width"), breakMarkSide(u"kv.break.height"));
        // Appended without the line breaker, so the mark cannot fail for lack of room as other
        // pictures can.
        txtFlw.append(std::move(atom));
        return;
    }

    // The picture takes as many columns as str has characters: three give the picture and two
    // full-width spaces. writeCh drops an empty str, so there is at least one.
    const std::size_t columns = charactersOf(str).size();
    hyph.makeRoom(txtFlw, atom, columns);
    hyph.addCh(txtFlw, std::move(atom));
    if (hyph.isOverrow())
        throw Raised(u"[graph]画像 %1 が表示領域を超えました"_s.arg(picture->source));
    // Taken before the spaces follow, because the ruby belongs to the picture and not to the last
    // atom.
    const std::size_t index = txtFlw.size() - 1;
    hyph.addStr(txtFlw, modelAtom(), QString(qsizetype(columns) - 1, u'\u3000'));

    const auto side = [&](Key name) {
        const std::optional<double> given = pictureSide(hArg.get(name).toNumber());
        // A side that is not given stays open for the picture's own, except on retina, where the
        // parent font size stands in.
        return given || !context_.facts.isRetina ? given : pictureSide(rbArg.parentFontSize);
    };
    loadPicture(picture, side(u"width"), side(u"height"));
    addRuby(hArg.text(u"r"), index, rbArg);
}

std::optional<double> TLFSprite::breakMarkSide(Key variable) const {
    // no_chg keeps the picture's own side, a number such as 24 sets it, and null, also the
    // default, takes the font size of the span or else of the parent.
    const QString setting = context_.scopes.save.text(variable, u"null"_s).toLower();
    if (setting == u"no_chg")
        return {};
    if (setting != u"null")
        return pictureSide(textToNumber(setting));
    return pictureSide(hArgSpan.has(u"fontSize") ? hArgSpan.get(u"fontSize").toNumber()
                                                 : rbArg.parentFontSize);
}

void TLFSprite::loadPicture(const std::shared_ptr<InlinePicture>& picture,
                            std::optional<double> width, std::optional<double> height) {
    // Known sides keep their room from the start, so the line does not jump when the picture comes.
    picture->size = {width.value_or(0), height.value_or(0)};
    // Holds the picture weakly, so a load does not keep alive one that was removed meanwhile.
    const auto onLoaded = [this, weak = std::weak_ptr(picture), width,
                           height](DisplayObject& object) {
        const auto picture = weak.lock();
        // Searched for on arrival, as its index may have shifted since the load began.
        const auto atom = std::ranges::find(txtFlw, picture, &Atom::picture);
        const QRectF own = object.localBounds();
        // The test for a null picture matters, because the search would then match any atom
        // without one. An empty size would make the scales below divide by zero.
        if (!picture || atom == txtFlw.end() || own.isEmpty())
            return;
        // Each side is settled by itself: a picture of 200 by 100 with only a width of 50 given
        // becomes 50 by 100, scaled by 0.25 and 1.
        picture->size = {width.value_or(own.width()), height.value_or(own.height())};
        object.setScaleX(picture->size.width() / own.width());
        object.setScaleY(picture->size.height() / own.height());
        picture->corner = {own.x() * object.scaleX(), own.y() * object.scaleY()};
        sprFlw->addChildAt(picture->object, 0);
        txtFlw.unsettle(std::size_t(atom - txtFlw.begin()));
        doCompose();
    };
    LoadMng ldMng(context_.gateway);
    // Stored before start(), as onLoaded adds picture->object to the view.
    picture->object = ldMng.getDoc(picture->source, lifetime_.guard(onLoaded));
    ldMng.start();
}

void TLFSprite::writeChTcy(const QString& run, const QString& ruby) {
    Atom atom = modelAtom();
    atom.kind = Atom::Kind::Tcy;
    atom.text = run.isEmpty() ? u"\u3000"_s : run;
    hyph.addCh(txtFlw, std::move(atom));
    if (hyph.isOverrow())
        throw Raised(u"[tcy] 縦中横「%1」が表示領域を超えました"_s.arg(run));
    RubyFormat format = rbArg;
    // The whole run is one atom, so its ruby is measured against a length of 1 even for a run such
    // as 12.
    format.parentLen = 1;
    addRuby(ruby, txtFlw.size() - 1, std::move(format));
}

// Above the link's first character, or to the right of it, but never off the stage.
void TLFSprite::onEnter4Hint(const Link& link, const QString& hint) {
    // Line feeds are passed over, so that the hint stands by something the reader sees.
    const auto first = std::ranges::find_if(
        txtFlw, [&](const Atom& atom) { return atom.link.get() == &link && !atom.isLineFeed(); });
    if (first == txtFlw.end())
        return;
    // clearText hides the hint only if this is set.
    showsHint_ = true;
    // Shown before it is placed, because the position depends on the field's size with this text.
    DisplayObject& field = context_.hint->show(hint);
    const QPointF wanted =
        txtFlw.format().vertical
            ? sprFlw->localToGlobal(first->box.topRight()) + QPointF(kHintGap, 0)
            : sprFlw->localToGlobal(first->box.topLeft()) - QPointF(0, field.height() + kHintGap);
    const QSize stage = context_.stage.size();
    // On a stage 800 wide, a field of 200 wanted at 700 moves to 600. A field wider than the stage
    // starts at 0, since the outer max has the last word.
    field.setX(std::round(std::max(0.0, std::min(wanted.x(), stage.width() - field.width()))));
    field.setY(std::round(std::max(0.0, std::min(wanted.y(), stage.height() - field.height()))));
}

} // namespace kv
