/*
 * Places text on a message page and reveals it piece by piece. Text in ruby notation goes through
 * rbSpl, which hands each piece to delayedPutCh(); that one either writes it out at once or starts
 * timer_, whose ticks run workJob() until sprTlf has nothing left and the complete event goes out.
 * hyph is shared with sprTlf, and its overrun state decides how far idx_puted_text advances.
 * recordAMF(), playbackAMF() and checkAMF() walk the same fields in the same order, so a change to
 * one needs the same change in the others.
 */
#include "layers/TxtLayer.h"

#include "runtime/display/Compositor.h"
#include "runtime/display/Stage.h"
#include "script/Attributes.h"

namespace kv {
namespace {

// Between the emphasis dot, the picture's name and the fixed flag, which share one field of the
// record. Older records end after the first or the second.
constexpr QChar kSeparator = u'@';

} // namespace

TxtLayer::TxtLayer(PageContext& context, TextContext& text, const CharacterDelay& delay)
    : Layer(context), text_(text), delay_(delay), hyph(text.rules, text.glyphCheck),
      rbSpl(text.sesame, std::bind_front(&TxtLayer::delayedPutCh, this),
            [this](qsizetype position) {
                // After an overrun the position stands still. If 4 was the last one stored,
                // idxAutoPaged() gives 5.
                if (!isOverrow())
                    idx_puted_text = position;
            }),
      back_(std::make_shared<TxtBack>(context)), sprTlf(std::make_shared<TLFSprite>(text, hyph)),
      timer_(context.stage.loop(), [this] { workJob(); }) {
    addChild(back_);
    addChild(sprTlf);
}

void TxtLayer::lay(Table& hArg) {
    Layer::lay(hArg);
    back_->lay(hArg);
    layRules(hArg);
    rbSpl.setting(hArg);
    sprTlf->setting(hArg);
}

void TxtLayer::layRules(Table& hArg) {
    const auto hasText = [&](Key name) { return !hArg.text(name).isEmpty(); };
    // One non-empty attribute is enough to set all five, and those left out are passed as empty
    // text. The rules belong to the TextContext handed in, not to this page alone.
    if (std::ranges::any_of(
            std::initializer_list<Key>{u"onend", u"end", u"bura", u"onsplit", u"dont_sprit"},
            hasText))
        text_.rules.setRule(hArg.text(u"onend"), hArg.text(u"end"), hArg.text(u"bura"),
                            hArg.text(u"onsplit"), hArg.text(u"dont_sprit"));

    // The three numbers count only if they convert to true, but chk_overrow counts as soon as it
    // is present, since false is a setting too. Whatever is left out keeps its value from the
    // current grid.
    const auto isGiven = [&](Key name) { return hArg.get(name).toBoolean(); };
    if (!isGiven(u"max_col") && !isGiven(u"max_row") && !isGiven(u"bura_col") &&
        !hArg.has(u"chk_overrow"))
        return;
    const Hyphenation::Grid grid = hyph.grid();
    hyph.setGrid({toUint32(argChk_Num(hArg, u"max_col", grid.max_col)),
                  toUint32(argChk_Num(hArg, u"bura_col", grid.bura_col)),
                  toUint32(argChk_Num(hArg, u"max_row", grid.max_row)),
                  argChk_Boolean(hArg, u"chk_overrow", grid.chk_overrow)});
}

void TxtLayer::draw(QImage& bitmap) const {
    sprTlf->composeIfNeeded();
    drawObject(bitmap, *this);
}

void TxtLayer::clearLay(Table& hArg) {
    Layer::clearLay(hArg);
    clearText();
    // The exchange empties vctButton first, so the page already lists no buttons while they are
    // being cleared.
    for (const auto& button : std::exchange(vctButton, {})) {
        button->clearLay(hArg);
        button->removeFromParent();
    }
}

void TxtLayer::tagCh(const QString& text) {
    // Positions count from the start of this text. With -1, idxAutoPaged() gives 0 if no position
    // gets stored.
    idx_puted_text = -1;
    rbSpl.putTxt(text);
}

void TxtLayer::delayedPutCh(const QString& text, const QString& ruby) {
    // Here as well as at each tick, so that a transition takes the page along whatever the delay.
    setChange();
    if (delay_.getChWait() == 0) {
        // Finishes a reveal still under way from earlier pieces, including its complete event,
        // before this piece is written.
        skip();
        sprTlf->writeCh(text, ruby, true, false);
        return;
    }
    // First, so that what was placed before an error is revealed.
    timerDelay_ = delay_.getChWait();
    timer_.start(timerDelay_);
    sprTlf->writeCh(text, ruby, false, true);
}

// One tick reveals one piece and starts the timer for the next. With no piece left the timer is
// not started again, which ends the reveal.
void TxtLayer::workJob() {
    setChange();
    const QString next = sprTlf->nextPutCh();
    if (next.isEmpty()) {
        completion_.dispatch(events::complete);
        return;
    }
    // A wait found for this piece replaces timerDelay_ and so carries over. After 30, a piece with
    // a wait of 200 leaves 200 in force for later pieces without their own, until delayedPutCh()
    // sets it anew.
    timerDelay_ = delay_.automaticWait(next).value_or(timerDelay_);
    timer_.start(timerDelay_);
}

void TxtLayer::eventComplete(PseudoThread& thread, Listener onComplete) {
    thread.event(completion_, events::complete, std::move(onComplete));
}

void TxtLayer::skip() {
    // Without this check an idle page would dispatch a complete event for a reveal that never took
    // place.
    if (!running())
        return;
    timer_.stop();
    // The call in the condition does the work: each one reveals a piece, until an empty string
    // says that none is left.
    while (!sprTlf->nextPutCh().isEmpty()) {
    }
    completion_.dispatch(events::complete);
}

void TxtLayer::clearText() {
    timer_.stop();
    sprTlf->clearText();
    setChange();
}

void TxtLayer::clearOverrow() {
    hyph.clearOverrow();
    idx_puted_text = -1;
}

void TxtLayer::setEnabled(bool enabled) {
    setMouseEnabled(enabled);
    setMouseChildren(enabled);
    for (const auto& button : vctButton)
        button->setEnabled(enabled);
}

void TxtLayer::addButton(Table& hArg) {
    makeButton([&](GrpButton& button) { button.lay(hArg); });
    setChange();
}

// The button is a child of the page while setUp runs, but enters vctButton only afterwards. If
// setUp throws, the page is left without it, and recordAMF() cannot count a half-made button.
void TxtLayer::makeButton(const std::function<void(GrpButton&)>& setUp) {
    const auto button = std::make_shared<GrpButton>(context());
    addChild(button);
    try {
        setUp(*button);
    } catch (...) {
        button->removeFromParent();
        throw;
    }
    // Comes after setUp, so that the page's state has the last word over what the tag or record
    // set.
    button->setEnabled(enabled());
    vctButton.push_back(button);
}

// The pointers own nothing; clearLay() lets go of the buttons behind them, so they should not be
// kept beyond it.
std::vector<GrpButton*> TxtLayer::getButton() const {
    std::vector<GrpButton*> buttons;
    for (const auto& button : vctButton)
        if (button->tabEnabled())
            buttons.push_back(button.get());
    return buttons;
}

void TxtLayer::recordAMF(ByteWriter& out) const {
    Layer::recordAMF(out);
    out.writeBoolean(mouseEnabled());
    out.writeBoolean(mouseChildren());
    back_->box.write(out);
    hyph.recordAMF(out);
    // Gives for example x@bg@true. A separator inside the dot or the picture's name would shift
    // the parts when playbackAMF() splits them.
    out.writeText(
        QStringList{rbSpl.getSesame(), back_->picture(), Value(back_->b_alpha_isfixed).toString()}
            .join(kSeparator));
    sprTlf->recordAMF(out);
    out.writeU32(std::uint32_t(vctButton.size()));
    for (const auto& button : vctButton)
        button->recordAMF(out);
}

void TxtLayer::playbackAMF(ByteReader& in, LoadMng& group) {
    clearWhole(*this);
    Layer::playbackAMF(in, group);
    // Has to be restored before the buttons, because makeButton() gives each of them the page's
    // enabled().
    setMouseEnabled(in.readBoolean());
    setMouseChildren(in.readBoolean());
    back_->box = TxtBack::Box::read(in);
    hyph.playbackAMF(in);

    const QStringList parts = in.readText().split(kSeparator);
    // split() returns at least one part even for empty text, so parts[0] exists.
    rbSpl.setting({{u"sesame", parts[0]}});
    if (parts.size() > 2)
        back_->b_alpha_isfixed = parts[2] == u"true";
    // This call redraws the background, so the box and the fixed flag must be in place by now. If
    // the record has no second part, the current picture stays.
    back_->drawBack(parts.value(1, back_->picture()), group);

    sprTlf->playbackAMF(in);
    for (std::uint32_t count = in.readU32(); count > 0; --count)
        makeButton([&](GrpButton& button) { button.playbackAMF(in, group); });
}

void TxtLayer::checkAMF(ByteReader& in) const {
    Layer::checkAMF(in);
    in.readBoolean();
    in.readBoolean();
    TxtBack::Box::read(in);
    // Playing back into hyph would change the live page, and text_.rules is shared. A throwaway
    // object reads past the same bytes instead.
    LineRules scratchRules;
    Hyphenation(scratchRules, text_.glyphCheck).playbackAMF(in);
    in.readText();
    sprTlf->checkAMF(in);
    for (std::uint32_t count = in.readU32(); count > 0; --count)
        GrpButton::checkRecord(in);
}

QString TxtLayer::dump() const {
    QString buttons;
    for (const auto& button : vctButton)
        buttons += button->dump() + u"<>"_s;
    return Layer::dump() +
           u" enabled:%1 btn:%2\n\t    %3"_s.arg(Value(enabled()).toString(), buttons, dumpText());
}

QString TxtLayer::dumpText() const {
    const TxtBack::Box& box = back_->box;
    const auto shown = [](const Value& value) { return value.toString(); };
    // All nine texts go into a single arg() call, so a %1 within the page's own text is not taken
    // for a placeholder.
    return u"b_pic:%1 b_color:%2 b_alpha:%3 b_alpha_isfixed:%4 b_left:%5 b_top:%6 b_width:%7 b_height:%8 txt:\n%9"_s
        .arg(back_->picture(), shown(box.b_color), shown(box.b_alpha),
             shown(back_->b_alpha_isfixed), shown(box.b_left), shown(box.b_top), shown(box.b_width),
             shown(box.b_height), getXmlTextFlow());
}

Table TxtLayer::dumpEx() const {
    List buttons;
    for (const auto& button : vctButton)
        buttons.items.emplace_back(button->dump());
    const TxtBack::Box& box = back_->box;
    return {{u"b_left", box.b_left},      {u"b_top", box.b_top},     {u"b_width", box.b_width},
            {u"b_height", box.b_height},  {u"b_color", box.b_color}, {u"b_alpha", box.b_alpha},
            {u"b_pic", back_->picture()}, {u"text", dumpText()},     {u"vctButton", buttons}};
}

} // namespace kv
