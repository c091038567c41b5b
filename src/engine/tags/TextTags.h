#pragma once

// The tags that write into message layers and into the message log, and the way there for plain
// script text. All that is written goes through [ch]'s typing and its wait; links, spans and
// pictures are text commands.

#include "engine/TextOutput.h"
#include "layers/TextLayers.h"

namespace kv {

class MessageLog;
class ReadMarks;
class ScriptEvents;

class TextTags : public TextOutput {
public:
    struct Uses {
        TagTable& hTag;
        Scopes& scopes;
        const RunFacts& facts;
        const Gateway& gateway;
        Stage& stage;
        PseudoThread& thread;
        Step runAnalyze;
        const ScriptEvents& events;
        const ReadMarks& marks;
        MessageLog& log;
        TextLayers& layers;
        std::function<void()> fncCancelSkip;
        std::function<void(const QStringList& names)> loadAheadSnd;
    };

    explicit TextTags(Uses uses);

    bool hasCurrentLayer() const override { return uses_.layers.getCurrentTxtlayFore(); }
    void fncCh(const QString& text) override;

    bool chkOverRow() const override { return currentPage().chkOverRow(); }
    bool isOverrow() const override { return currentPage().isOverrow(); }
    qsizetype idxAutoPaged() const override { return currentPage().idxAutoPaged(); }
    void clearOverrow() override { currentPage().clearOverrow(); }

    void showLineBreakMark(Table& hArg) override { showBreakMark(lineMark_, hArg); }
    void showPageBreakMark(Table& hArg) override { showBreakMark(pageMark_, hArg); }
    void hideBreakmark(Table& hArg) override;

    void setNormalWaitTxtLayer() override { uses_.layers.delay().setChWait(normalWait()); }

private:
    struct BreakMark {
        QString pic;
        std::optional<bool> exists; // looked up at the first showing
    };

    bool ch(Table& hArg);
    bool current(Table& hArg);
    bool graph(Table& hArg);
    bool link(Table& hArg);
    bool endlink(Table& hArg);
    bool span(Table& hArg);
    bool tcy(Table& hArg);
    bool rec_r(Table& hArg);
    bool rec_ch(Table& hArg);
    bool reset_rec(Table& hArg);
    bool button(Table& hArg);

    TxtLayer& currentPage() const { return uses_.layers.getCurrentTxtlayForeNeedErr(); }
    double normalWait() const;
    bool isSkipping() const;
    // The typing wait, for the text of `hArg` that was just typed.
    bool fncChSub(TxtLayer& page, Table& hArg);
    // At once, and past the log.
    bool writeUnlogged(Table& hArg, const QString& command);
    void showBreakMark(BreakMark& mark, Table& hArg);
    void loadSoundsAhead(const Table& hArg) const;

    Uses uses_;
    BreakMark lineMark_{u"breakline"_s};
    BreakMark pageMark_{u"breakpage"_s};
    EventListenerMng evlmSkip;
};

} // namespace kv
