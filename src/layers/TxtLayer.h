#pragma once

// A page of a message layer. From the bottom it shows its background, its text and its buttons.
// It feeds the renderer with pieces of text, and times their reveal.

#include "layers/CharacterDelay.h"
#include "layers/GrpButton.h"
#include "layers/Layer.h"
#include "layers/TxtBack.h"
#include "runtime/display/TextFlowSource.h"
#include "text/RubySpliter.h"
#include "text/TLFSprite.h"

namespace kv {

class TxtLayer : public Layer, public TextFlowSource {
public:
    TxtLayer(PageContext& context, TextContext& text, const CharacterDelay& delay);

    void lay(Table& hArg) override;
    void draw(QImage& bitmap) const override;
    // The background stays.
    void clearLay(Table& hArg) override;
    void recordAMF(ByteWriter& out) const override;
    void playbackAMF(ByteReader& in, LoadMng& group) override;
    void checkAMF(ByteReader& in) const override;
    QString dump() const override;
    // The same facts, for an embedding host.
    Table dumpEx() const;

    // Text in the ruby notation.
    void tagCh(const QString& text);
    void tagR() { delayedPutCh(u"\n"_s, {}); }
    void tagRuby(const QString& ruby) { sprTlf->setRuby(ruby); }
    void tagRuby2(const QString& text, const QString& ruby) { rbSpl.putTxtRb(text, ruby); }
    void recText(const QString& text) const { sprTlf->recText(text); }
    void clearText();
    QString getXmlTextFlow() const override { return sprTlf->getXmlTextFlow(); }
    const TLFSprite& renderer() const { return *sprTlf; }

    // Whether characters are still being revealed.
    bool running() const { return timer_.running(); }
    // Has `thread` wait for the end of that, unless clearText() comes first.
    void eventComplete(PseudoThread& thread, Listener onComplete);
    void skip();

    bool isOverrow() const { return hyph.isOverrow(); }
    void clearOverrow();
    // Where the first character that did not fit stands in the text of the last tagCh().
    qsizetype idxAutoPaged() const { return idx_puted_text + 1; }
    bool chkOverRow() const { return hyph.grid().chk_overrow; }
    std::uint32_t maxRow() const { return hyph.grid().max_row; }
    double cursorRow() const { return hyph.cursorRow(); }

    double bAlpha() const { return back_->box.b_alpha; }
    void reloadLayBack(double factor) { back_->reloadLayBack(factor); }

    // Whether the page and its buttons take input.
    bool enabled() const { return mouseEnabled(); }
    void setEnabled(bool enabled);
    void addButton(Table& hArg);
    // Those that can take the keyboard focus, in the order they were added.
    std::vector<GrpButton*> getButton() const;

private:
    void layRules(Table& hArg);
    void delayedPutCh(const QString& text, const QString& ruby);
    void workJob();
    // Keeps the button only if `setUp` succeeds.
    void makeButton(const std::function<void(GrpButton&)>& setUp);
    QString dumpText() const;

    TextContext& text_;
    const CharacterDelay& delay_;
    Hyphenation hyph;
    RubySpliter rbSpl;
    std::shared_ptr<TxtBack> back_;
    std::shared_ptr<TLFSprite> sprTlf;
    std::vector<std::shared_ptr<GrpButton>> vctButton;

    Timer timer_;
    double timerDelay_ = 0;
    EventDispatcher completion_;
    qsizetype idx_puted_text = -1;
};

} // namespace kv
