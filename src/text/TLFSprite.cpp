/*
 * Pieces enter through writeCh, which runs them as commands or has writeText place them through
 * the line breaker and hang rubies on the result. Changes to the flow do not compose at once:
 * doCompose sets a flag and requests a render, and the render listener calls composeIfNeeded. The
 * reveal runs beside this, with nextPutCh moving revealedUpTo_ over the atoms that still await a
 * tick. Saving and loading go through recordAMF and readRecord, which must keep the same order of
 * fields.
 */
#include "text/TLFSprite.h"

#include "core/Amf3.h"
#include "core/Error.h"
#include "runtime/display/Stage.h"
#include "runtime/loop/FrameLoop.h"
#include "script/Attributes.h"
#include "text/Markup.h"
#include "text/TextCommand.h"

namespace kv {
namespace {

QString fontCommand(QStringView name, const QString& family) {
    // The family stands inside quotes, so it is escaped to keep a quote in the name from ending
    // the attribute.
    return textCommand(name, u"fontFamily=\"%1\""_s.arg(family.toHtmlEscaped()));
}

} // namespace

TLFSprite::TLFSprite(TextContext& context, Hyphenation& hyph)
    : context_(context), hyph(hyph), sprFlw(std::make_shared<TLFCC>(txtFlw, context.stage.fonts())),
      onRender_(context.stage.loop().listen(events::render, [this](Event&) {
          context_.stage.loop().guarded([this] { composeIfNeeded(); });
      })) {
    addChild(sprFlw);
    // modelAtom puts span_ into each atom, so it must exist before the first piece.
    renewSpan();
}

// The view refers to the flow, so it goes first.
TLFSprite::~TLFSprite() {
    removeChildren();
}

void TLFSprite::setting(Table& hArg) {
    if (const QString layout = hArg.text(u"layout"); !layout.isEmpty()) {
        // Goes before the scroll arguments below, because replaceMu sets the scroll position back
        // to the start.
        replaceMu(layout);
        if (context_.scopes.save.text(kMesLayer) == hArg.text(u"layer"))
            context_.recText(fontCommand(u"lay", txtFlw.root().text(u"fontFamily")));
    }

    const double rate = context_.facts.retinaRate;
    rbArg.followRoot(txtFlw.root());
    // Arguments come unscaled while rbArg holds scaled values. At a rate of 2, a stored 20 is
    // offered as the default 10 and comes back as 20, and r_size=12 is stored as 24.
    rbArg.size = argChk_Num(hArg, u"r_size", rbArg.size / rate) * rate;
    if (hArg.has(u"r_color"))
        rbArg.color = toUint32(parseInt(hArg.text(u"r_color")));
    rbArg.shift = argChk_Num(hArg, u"r_shift", rbArg.shift / rate) * rate;
    const QString align = hArg.text(u"r_align", rbArg.align);
    // Checked before it is stored, so an alignment that raises an error leaves the old one in
    // rbArg.
    Ruby::chkAlign(align);
    rbArg.align = align;

    if (hArg.has(u"h_scroll"))
        sprFlw->scrollPosition.setX(argChk_Num(hArg, u"h_scroll", 0));
    if (hArg.has(u"v_scroll"))
        sprFlw->scrollPosition.setY(argChk_Num(hArg, u"v_scroll", 0));
    if (hArg.has(u"h_scroll") || hArg.has(u"v_scroll"))
        doCompose();
    if (hArg.has(u"mouse_wheel_enabled"))
        sprFlw->mouseWheelEnabled = argChk_Boolean(hArg, u"mouse_wheel_enabled", false);
}

void TLFSprite::replaceMu(const QString& layout) {
    if (layout.isEmpty())
        return;
    Table attributes = parseAttributeList(layout);
    if (context_.facts.isRetina)
        procTLFXML(attributes, context_.facts.retinaRate);
    Table root = txtFlw.root();
    root.merge(attributes);
    txtFlw.setRoot(std::move(root));

    // Both the ruby format and the line breaker keep values taken from the root, so they are
    // brought up to date with it.
    rbArg.parentFontSize = txtFlw.format().text.font.size;
    hyph.setFontFamily(txtFlw.root().text(u"fontFamily"));
    sprFlw->scrollPosition = {};
    doCompose();
}

void TLFSprite::writeCh(const QString& str, const QString& ruby, bool doUpdate, bool delay) {
    const bool isDropped = str.isEmpty() || hyph.isOverrow();
    const QStringList parts = ruby.contains(u'｜') ? ruby.split(u'｜') : QStringList();
    // Format commands place nothing, so they return before the break mark is removed.
    if (!isDropped && runFormatCommand(parts, doUpdate))
        return;
    // First, so that what was placed before an error is seen.
    if (doUpdate)
        doCompose();
    if (isDropped)
        return;

    removeBreakMark();
    if (parts.isEmpty())
        writeText(str, ruby, rbArg.align, delay);
    else if (!runElementCommand(str, parts))
        writeText(str, parts[1], parts[0], delay);
}

void TLFSprite::writeText(const QString& str, const QString& ruby, const QString& align,
                          bool delay) {
    Atom model = modelAtom();
    model.awaitsTick = delay;
    // Read before doPutCh is set below, so the piece that starts a reveal is visible at once and
    // those after it are hidden.
    model.hidden = delay && doPutCh;
    if (delay && !doPutCh) {
        doPutCh = revealStarting_ = true;
        revealedUpTo_ = txtFlw.size();
    }
    hyph.addStr(txtFlw, model, str, !ruby.isEmpty());
    if (ruby.isEmpty() || hyph.isOverrow())
        return;

    // A copy, so this piece's alignment and length do not pass to later rubies.
    RubyFormat format = rbArg;
    format.align = align;
    format.parentLen = lengthInEms(str);
    addRuby(ruby, txtFlw.size() - 1, std::move(format));
}

void TLFSprite::renewSpan() {
    Table attributes = hArgSpan;
    attributes.merge(hArgLink);
    // A new object each time, as atoms already written share the old one and must keep their look.
    span_ = std::make_shared<Span>(std::move(attributes));
}

void TLFSprite::setRuby(const QString& ruby) {
    if (ruby.isEmpty())
        return;
    // The mark would be the last atom, and the ruby would land on it.
    removeBreakMark();
    if (txtFlw.empty())
        throw Raised(
            u"[ruby] 行先頭にルビ指定は出来ません。このタグは「前の一文字に対する」ルビを設定します"_s);
    if (hyph.isOverrow())
        return;
    addRuby(ruby, txtFlw.size() - 1, rbArg);
    doCompose();
}

void TLFSprite::addRuby(const QString& ruby, std::size_t base, RubyFormat format) {
    if (ruby.isEmpty())
        return;
    format.followRoot(txtFlw.root());
    format.fontFamily = hArgSpan.text(u"fontFamily", format.fontFamily);
    const QString text = decodePercent(ruby);
    Atom& atom = txtFlw[base];
    atom.rubies.emplace_back(text, format, context_.stage.fonts());
    // Lets the next composition lay out this atom anew, with its ruby.
    txtFlw.unsettle(base);
    if (!context_.glyphCheck.chkFont(format.fontFamily, text))
        atom.warning = context_.rules.colWarning;
}

QString TLFSprite::nextPutCh() {
    doCompose();
    if (!doPutCh)
        return {};
    const auto findNext = [this] {
        while (revealedUpTo_ < txtFlw.size() && !txtFlw[revealedUpTo_].awaitsTick)
            ++revealedUpTo_;
        return revealedUpTo_ < txtFlw.size();
    };
    // The first tick releases nothing. With A, B and C written, four ticks return A, B, C and
    // nothing: the second releases A, already visible, the third shows B and the fourth C.
    if (!std::exchange(revealStarting_, false) && findNext()) {
        Atom& atom = txtFlw[revealedUpTo_];
        atom.awaitsTick = false;
        if (std::exchange(atom.hidden, false))
            sprFlw->repaint(revealedUpTo_);
    }
    doPutCh = findNext();
    return doPutCh ? txtFlw[revealedUpTo_].text : QString();
}

void TLFSprite::removeAtom(std::size_t index) {
    txtFlw.erase(index);
    // Keeps the index on the same atom: at 5, erasing atom 2 makes it 4. Erasing atom 5 itself
    // leaves 5, which is now the atom after it.
    revealedUpTo_ -= revealedUpTo_ > index ? 1 : 0;
    doCompose();
}

// Whatever is written takes the mark's place, so it can only be the last atom.
void TLFSprite::removeBreakMark() {
    if (!txtFlw.empty() && txtFlw.back().picture && txtFlw.back().picture->id == kBreakMarkId)
        removeAtom(txtFlw.size() - 1);
}

void TLFSprite::clearText() {
    leLink.reset();
    hArgLink.clear();
    hArgSpan.clear();
    renewSpan();
    // revealedUpTo_ needs no reset, since writeText sets it when the next reveal starts.
    doPutCh = false;
    if (std::exchange(showsHint_, false))
        context_.hint->hide();

    // Picture callbacks are guarded by lifetime_, so renewing it cuts off loads begun for the old
    // text.
    lifetime_.renew();
    sprFlw->reset();
    txtFlw.clear();
    hyph.clearText();
    // A span may have given the line breaker another font, and that span ends here.
    hyph.setFontFamily(txtFlw.root().text(u"fontFamily"));
    doCompose();
}

void TLFSprite::doCompose() {
    needCompose = true;
    context_.stage.loop().requestRender();
}

void TLFSprite::composeIfNeeded() {
    // The flag is cleared first, so a request made during composition is kept for the next render.
    // Several requests before a render cost one composition.
    if (std::exchange(needCompose, false))
        sprFlw->compose(QSizeF(context_.facts.stageW, context_.facts.stageH));
}

void TLFSprite::recText(const QString& text) const {
    const QString family = hArgSpan.text(u"fontFamily");
    context_.recText(family.isEmpty() ? text : fontCommand(u"span", family) + text);
}

QString TLFSprite::getXmlTextFlow() const {
    return exportMarkup(txtFlw, true);
}

void TLFSprite::recordAMF(ByteWriter& out) const {
    writeAmf3(out, std::make_shared<Xml>(exportMarkup(txtFlw, context_.recordsText)));
    writeAmf3(out, rbArg.toTable());
    if (!context_.recordsText)
        return;
    // readRecord loops by this number, so it must be written before the rubies and match them
    // exactly.
    std::size_t count = 0;
    for (const Atom& atom : txtFlw)
        count += atom.rubies.size();
    out.writeU32(std::uint32_t(count));
    for (std::size_t i = 0; i < txtFlw.size(); ++i)
        for (const Ruby& ruby : txtFlw[i].rubies)
            ruby.recordAMF(out, txtFlw, i);
}

RubyFormat TLFSprite::readRecord(ByteReader& in, TextFlow& flow) const {
    importMarkup(flow, readAmf3(in).toString());
    const TablePtr fields = readAmf3(in).asTable();
    RubyFormat format = RubyFormat::fromTable(fields ? *fields : Table());
    Ruby::chkAlign(format.align);
    // The count is there only if the text was recorded, so recordsText must be the same on reading
    // as it was on writing.
    for (std::uint32_t count = context_.recordsText ? in.readU32() : 0; count > 0; --count)
        Ruby::playbackAMF(in, flow, context_.stage.fonts());
    return format;
}

void TLFSprite::playbackAMF(ByteReader& in) {
    clearText();
    rbArg = readRecord(in, txtFlw);
    hyph.setFontFamily(txtFlw.root().text(u"fontFamily"));
    for (const Atom& atom : txtFlw)
        if (const auto& picture = atom.picture; picture && !picture->size.isEmpty())
            loadPicture(picture, picture->size.width(), picture->size.height());
}

void TLFSprite::checkAMF(ByteReader& in) const {
    // Reads into a flow of its own, so a record that raises an error leaves the page as it was.
    // The reader still moves on as in playback.
    TextFlow scratch;
    readRecord(in, scratch);
}

} // namespace kv
