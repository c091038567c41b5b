#pragma once

// The text renderer of one message page. The page hands it pieces (a character, a ruby group or a
// command) and ticks; it has the line breaker place them in the flow, hidden when they are to be
// revealed one by one, and composes the flow at the end of a frame in which that was asked for.
//
// Hidden text is laid out with the rest, so a tick only lets one atom show and repaints that.

#include "runtime/loop/Lifetime.h"
#include "text/Hyphenation.h"
#include "text/TLFCC.h"
#include "text/TextContext.h"

namespace kv {

class TLFSprite : public Sprite {
public:
    // The line breaker must last as long as pieces are written.
    TLFSprite(TextContext& context, Hyphenation& hyph);
    ~TLFSprite() override;

    // The renderer's share of [lay].
    void setting(Table& hArg);

    // `ruby` is a ruby text, a command or empty. With `delay` the piece waits for ticks.
    void writeCh(const QString& str, const QString& ruby, bool doUpdate, bool delay = true);
    // For the character written last.
    void setRuby(const QString& ruby);
    // One tick of the reveal. Returns the character that the next tick will pass over, and nothing
    // once the reveal is over.
    QString nextPutCh();
    void clearText();

    // Asks for composition at the end of the frame.
    void doCompose();
    // Composes now, if that was asked for.
    void composeIfNeeded();

    // Hands text to the message log, in the font that is in force.
    void recText(const QString& text) const;
    QString getXmlTextFlow() const;

    void recordAMF(ByteWriter& out) const;
    void playbackAMF(ByteReader& in);
    void checkAMF(ByteReader& in) const;

    const TextFlow& flow() const { return txtFlw; }

private:
    void replaceMu(const QString& layout);
    void writeText(const QString& str, const QString& ruby, const QString& align, bool delay);
    Atom modelAtom() const { return {.span = span_, .link = leLink}; }
    void renewSpan();
    void addRuby(const QString& ruby, std::size_t base, RubyFormat format);
    void removeAtom(std::size_t index);
    void removeBreakMark();
    // Into `flow`, all but the ruby format.
    RubyFormat readRecord(ByteReader& in, TextFlow& flow) const;

    // The commands, in TLFSpriteCommands.cpp.
    bool runFormatCommand(const QStringList& parts, bool doUpdate);
    bool runElementCommand(const QString& str, const QStringList& parts);
    void writeChLink(const QString& json);
    void writeChEndlink();
    void writeChSpan(const QString& list);
    void writeChGrp(const QString& str, const QStringList& parts);
    void writeChTcy(const QString& run, const QString& ruby);
    std::optional<double> breakMarkSide(Key variable) const;
    // A side that is not given is the picture's own.
    void loadPicture(const std::shared_ptr<InlinePicture>& picture, std::optional<double> width,
                     std::optional<double> height);
    void onEnter4Hint(const Link& link, const QString& hint);

    TextContext& context_;
    Hyphenation& hyph;
    TextFlow txtFlw;
    std::shared_ptr<TLFCC> sprFlw;
    bool needCompose = false;
    Subscription onRender_;

    // The reveal. Its first tick only starts it, and its first piece shows from the start.
    bool doPutCh = false;
    bool revealStarting_ = false;
    std::size_t revealedUpTo_ = 0;

    Table hArgSpan;
    Table hArgLink;
    std::shared_ptr<Span> span_; // of those two
    std::shared_ptr<Link> leLink;
    bool showsHint_ = false;

    RubyFormat rbArg;
    Lifetime lifetime_;
};

} // namespace kv
